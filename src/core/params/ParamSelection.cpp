#include "ParamSelection.h"
