#pragma once

#include "core/types/ModelIndex.h"

#include <QtGlobal>

// MeasItemMask and ParamCount: bit i of the mask selects parameter index i (0 = Z ... 14 = Delt);
// the count is the number of parameters as counted when the selection was made.
struct ParamSelection {
    qint16 mask = 5; // Z and deg
    qint16 count = 2;
};

struct MeasItemBytes {
    int low = 0;  // bits 0 to 7
    int high = 0; // bits 8 to 15; bits 14 and 15 dropped unless the model measures Delt
};

// GetParamMask: the selection as displayed (bits 14 and 15 cleared unless the model measures
// Delt).
qint16 getParamMask(const ParamSelection &selection, ModelIndex model);
// GetMeasItemBytes: the two numbers of the ":MEAS:ITEM " command.
MeasItemBytes getMeasItemBytes(const ParamSelection &selection, ModelIndex model);
// ValueCount: the number of values in one measurement reply.
int valueCount(const ParamSelection &selection, ModelIndex model);
// The last parameter index the model measures: Delt (14) where it does, else 13.
int lastParamIndex(ModelIndex model);
