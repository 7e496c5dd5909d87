/*
 * Turns a parameter mask into the window's four rows and hands out their names and units as header
 * texts. layout must run first, with the displayed mask of the same selection, because captions
 * takes just the number of rows from its arguments and reads the names that layout stored.
 */
#include "core/params/ValueRows.h"

#include "core/params/Catalogue.h"

#include <algorithm>

void ValueRows::layout(qint16 displayedMask)
{
    int row = 0;
    // Set bits are taken from index 0 upwards: mask 5 (bits 0 and 2) fills row 0 with index 0 and
    // row 1 with index 2. Bits left over after the fourth row are dropped.
    for (int k = 0; k < Catalogue::ParamSlots && row < Rows; ++k) {
        if (k == Catalogue::ParamOff || !(displayedMask & (1 << k)))
            continue;
        Row &r = m_rows.at(size_t(row));
        r.name = Catalogue::paramNames().at(k);
        r.displayUnit = Catalogue::paramDisplayUnits().at(k);
        r.smallUnit = (k == Catalogue::ParamDelt);
        r.paramIndex = k;
        m_units.at(size_t(row)) = Catalogue::paramUnits().at(k);
        ++row;
    }
    // Rows without a parameter: "OFF", no unit label; their RowUnits entry stays as it was.
    for (; row < Rows; ++row) {
        Row &r = m_rows.at(size_t(row));
        r.name = Catalogue::paramNames().at(Catalogue::ParamOff);
        r.displayUnit.clear();
        r.smallUnit = false;
        r.paramIndex = Catalogue::ParamOff;
    }
}

QString ValueRows::captionWithUnit(int i) const
{
    return caption(i) + QLatin1Char('(') + rowUnit(i) + QLatin1Char(')');
}

QStringList ValueRows::captions(const ParamSelection &selection, ModelIndex model) const
{
    const int count = std::min(valueCount(selection, model), int(Rows));
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << caption(i);
    return texts;
}
