#pragma once

#include "core/link/LineChannel.h"

// ModelIndex: the identified instrument model.
enum ModelIndex : int {
    Model7610 = 0,
    Model7640 = 1,
    Model7660 = 2,
    Model7680 = 3,
    Model7660v16 = 4, // "7660" with variant code "16"
    ModelOther = 5,
};

// The model of an "*IDN?" reply: field 1 is the model code, field 2 the variant
// (exact, case-sensitive comparison).
int modelIndexFromIdn(const ReplyFields &fields);
