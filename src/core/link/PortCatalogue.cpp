#include "PortCatalogue.h"
