#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The parameter catalogue: names, instrument command words and units of the fifteen
// measurement parameters (index 15, "OFF", fills unused rows), the range names and the SI
// prefix tables used by FormatValue.
namespace Catalogue {

constexpr int ParamDelt = 14; // exists only on model 4
constexpr int ParamOff = 15;
constexpr int ParamSlots = 16;

const QStringList &paramNames();        // "Z", "Y", "deg", ... "Delt", "OFF"
const QStringList &paramWords();        // "Z", "Y", "PHAS", ... "SIGM", "OFF"
const QStringList &paramUnits();        // file and sheet headers: "ohm", "S", ... "S/m", ""
const QStringList &paramDisplayUnits(); // value window labels: index 14 is CR + "S/m"

struct EngPrefixRow {
    QString exponent; // "E+06"
    QString prefix;   // "M"
};
struct SciPrefixRow {
    QString exponent; // "E+08" ... "E-15"
    int digits;       // e - 3 * floor(e / 3)
    QString prefix;
};
const QVector<EngPrefixRow> &engPrefixTable(); // 8 rows
const QVector<SciPrefixRow> &sciPrefixTable(); // 24 rows

// Index of a parameter name as in paramNames() (exact), -1 when unknown.
int paramIndexOfName(const QString &name);

} // namespace Catalogue
