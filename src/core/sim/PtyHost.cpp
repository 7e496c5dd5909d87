#include "PtyHost.h"
