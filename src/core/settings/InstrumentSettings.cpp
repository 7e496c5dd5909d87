#include "InstrumentSettings.h"
