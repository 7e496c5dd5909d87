#include "core/params/ParamSelection.h"

namespace {
constexpr ModelIndex ModelWithDelt =
    ModelIndex::M7660v16; // only this model measures parameter 14 (Delt)
constexpr int DeltBit = 0x4000;
} // namespace

qint16 getParamMask(const ParamSelection &selection, ModelIndex model)
{
    if (model == ModelWithDelt)
        return selection.mask;
    return qint16(selection.mask & 0x3FFF);
}

MeasItemBytes getMeasItemBytes(const ParamSelection &selection, ModelIndex model)
{
    MeasItemBytes bytes;
    bytes.low = selection.mask & 0xFF;
    // Integer division truncating toward zero: for masks without bit 15 this is the high byte.
    bytes.high = int(selection.mask) / 256;
    if (model != ModelWithDelt)
        bytes.high &= 0x3F;
    return bytes;
}

int valueCount(const ParamSelection &selection, ModelIndex model)
{
    // A Delt selection kept from a 7660 variant 16 is not asked of other models.
    if (model != ModelWithDelt && (selection.mask & DeltBit))
        return selection.count - 1;
    return selection.count;
}
