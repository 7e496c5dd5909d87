#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "core/types/ParameterInfo.h"

// The parameter catalogue as Qt lists (the rows are in core/types/ParameterInfo.h), and the SI
// prefix tables used by FormatValue.
namespace Catalogue {

constexpr int ParamDelt = parameterNumber(MeasuredParameter::Delt); // exists only on model 4
constexpr int ParamOff = parameterNumber(MeasuredParameter::Off);
constexpr int ParamSlots = int(Parameters.size());

const QStringList &paramNames();        // "Z", "Y", "deg", ... "Delt", "OFF"
const QStringList &paramWords();        // "Z", "Y", "PHAS", ... "SIGM", "OFF"
const QStringList &paramUnits();        // file and sheet headers: "ohm", "S", ... "S/m", ""
const QStringList &paramDisplayUnits(); // value window labels: index 14 is CR + "S/m"
// The measured parameters' names for help texts: "Z, Y, deg, ... B, Delt".
QString measuredParamNamesText();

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
