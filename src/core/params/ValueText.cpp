#include "ValueText.h"
