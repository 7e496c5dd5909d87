/*
 * Turns an identification reply into a ModelIndex through the lookup in the meter models.
 */
#include "core/instrument/Model.h"

#include "core/models/MeterModel.h"

ModelIndex modelIndexFromIdn(const ReplyFields &fields)
{
    return meterModelOfIdn(fields.value(1), fields.value(2)).index;
}

int modelIndexNumber(ModelIndex model) { return static_cast<int>(model); }
