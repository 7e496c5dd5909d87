#pragma once

#include "core/params/ParamSelection.h"

#include <QString>
#include <QStringList>
#include <array>

// The four rows of the measured-value window as logic (DispParameter): which parameter each
// row shows, its display unit and RowUnits, from which the runs build their column headers.
class ValueRows
{
public:
    static constexpr int Rows = 4;

    struct Row {
        QString name;           // ParamNames(k), or "OFF" for a row without parameter
        QString displayUnit;    // ParamDisplayUnits(k); empty for an "OFF" row
        bool smallUnit = false; // index 14: the unit is drawn at 18 pt on its second line
        int paramIndex = 15;
    };

    // DispParameter: lays out the rows for the mask (as displayed, see getParamMask).
    // Rows without a parameter keep their previous RowUnits entry.
    void layout(qint16 displayedMask);

    const Row &row(int i) const { return m_rows.at(size_t(i)); }
    // RowUnits(i): ParamUnits of the row's parameter.
    QString rowUnit(int i) const { return m_units.at(size_t(i)); }
    // Header texts: name alone (text files) or name "(" unit ")" (worksheets).
    QString caption(int i) const { return row(i).name; }
    QString captionWithUnit(int i) const;
    // The captions of the rows that one measurement reply of the selection fills (at most Rows).
    QStringList captions(const ParamSelection &selection, ModelIndex model) const;

private:
    std::array<Row, Rows> m_rows{};
    std::array<QString, Rows> m_units{};
};
