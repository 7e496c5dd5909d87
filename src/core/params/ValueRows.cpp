#include "ValueRows.h"
