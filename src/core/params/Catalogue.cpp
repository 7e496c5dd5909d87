/*
 * Turns the parameter table into string lists, one per field, and builds the two prefix tables.
 * Each list keeps the order of Parameters, so one index means the same parameter in all of them.
 * Lists and tables are static locals, built on the first call and then handed out by reference.
 */
#include "core/params/Catalogue.h"

namespace Catalogue {

namespace {
QStringList column(std::string_view ParameterInfo::*field)
{
    QStringList list;
    for (const ParameterInfo &info : Parameters)
        list.append(QString::fromUtf8(info.*field));
    return list;
}
} // namespace

const QStringList &paramNames()
{
    static const QStringList names = column(&ParameterInfo::name);
    return names;
}

const QStringList &paramWords()
{
    static const QStringList words = column(&ParameterInfo::word);
    return words;
}

const QStringList &paramUnits()
{
    static const QStringList units = column(&ParameterInfo::unit);
    return units;
}

const QStringList &paramDisplayUnits()
{
    static const QStringList units = column(&ParameterInfo::displayUnit);
    return units;
}

QString measuredParamNamesText()
{
    // A copy, so that taking out the entry at ParamOff leaves the shared list whole.
    QStringList names = paramNames();
    names.removeAt(ParamOff);
    return names.join(QStringLiteral(", "));
}

const QVector<EngPrefixRow> &engPrefixTable()
{
    static const QVector<EngPrefixRow> table = {
        {"E+06", "M"}, {"E+03", "k"}, {"E+00", " "}, {"E-03", "m"},
        {"E-06", "u"}, {"E-09", "n"}, {"E-12", "p"}, {"E-15", "f"},
    };
    return table;
}

// Rounds towards minus infinity, where plain division rounds towards zero: -4 gives -2, not -1.
static int floorDiv3(int e) { return e >= 0 ? e / 3 : -((-e + 2) / 3); }

static QVector<SciPrefixRow> buildSciPrefixTable()
{
    // Prefix of 10 to the power 3 * floor(e / 3), from 10^6 ("M") down to 10^-15 ("f").
    static const char *const prefixes[] = {"f", "p", "n", "u", "m", " ", "k", "M"};
    QVector<SciPrefixRow> table;
    for (int e = 8; e >= -15; --e) {
        const int group = floorDiv3(e);
        SciPrefixRow row;
        row.exponent = QStringLiteral("E%1%2")
                           .arg(e < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                           .arg(qAbs(e), 2, 10, QLatin1Char('0'));
        // group runs from -5 to 2, hence the + 5 below: e = -4 gives group -2, digits 2 and
        // prefixes[3], "u".
        row.digits = e - 3 * group;
        row.prefix = QLatin1String(prefixes[group + 5]);
        table.append(row);
    }
    return table;
}

const QVector<SciPrefixRow> &sciPrefixTable()
{
    static const QVector<SciPrefixRow> table = buildSciPrefixTable();
    return table;
}

int paramIndexOfName(const QString &name) { return int(paramNames().indexOf(name)); }

} // namespace Catalogue
