#include "SerialLink.h"
