#pragma once

#include "core/link/LineChannel.h"
#include "core/types/ModelIndex.h"

// The model of an "*IDN?" reply: field 1 is the model code, field 2 the variant
// (exact, case-sensitive comparison).
ModelIndex modelIndexFromIdn(const ReplyFields &fields);

// The model's number in reports of the command-line tool ("model index 4"): the models in the
// order of ModelIndex, from 0.
int modelIndexNumber(ModelIndex model);
