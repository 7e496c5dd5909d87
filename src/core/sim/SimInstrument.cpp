#include "SimInstrument.h"
