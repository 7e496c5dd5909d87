#include "core/params/ParamSelection.h"

#include "core/models/MeterModel.h"
#include "core/params/Catalogue.h"

namespace {
constexpr int DeltBit = 0x4000;

bool measuresDelt(ModelIndex model) { return meterModel(model).hasDelt; }
} // namespace

qint16 getParamMask(const ParamSelection &selection, ModelIndex model)
{
    if (measuresDelt(model))
        return selection.mask;
    return qint16(selection.mask & 0x3FFF);
}

MeasItemBytes getMeasItemBytes(const ParamSelection &selection, ModelIndex model)
{
    MeasItemBytes bytes;
    bytes.low = selection.mask & 0xFF;
    // Integer division truncating toward zero: for masks without bit 15 this is the high byte.
    bytes.high = int(selection.mask) / 256;
    if (!measuresDelt(model))
        bytes.high &= 0x3F;
    return bytes;
}

int valueCount(const ParamSelection &selection, ModelIndex model)
{
    // A Delt selection kept from a 7660 variant 16 is not asked of other models.
    if (!measuresDelt(model) && (selection.mask & DeltBit))
        return selection.count - 1;
    return selection.count;
}

int lastParamIndex(ModelIndex model)
{
    return measuresDelt(model) ? Catalogue::ParamDelt : Catalogue::ParamDelt - 1;
}
