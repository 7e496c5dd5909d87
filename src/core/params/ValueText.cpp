/*
 * Turns a reply text into the short text on display by cutting it at fixed character positions and
 * looking its exponent up in the catalogue's prefix tables. The number for the trend is parsed
 * separately from the untouched reply.
 */
#include "core/params/ValueText.h"

#include "core/params/Catalogue.h"
#include "core/params/NumberText.h"

// The digits are moved, never recomputed: the result keeps the five significant digits of the
// scientific form and the six characters of the engineering form.
QString formatValue(const QString &text)
{
    if (text == QLatin1String("-99999E+99") || text == QLatin1String("99999E+99"))
        return QStringLiteral("999999");

    QString body = text;
    bool negative = false;
    // Without the sign, the positions used below hold for negative values too; it is put back at
    // the end.
    if (body.startsWith(QLatin1Char('-')) && body.contains(QLatin1Char('E'))) {
        body.remove(0, 1);
        negative = true;
    }

    const QString exponent = body.mid(6, 4);
    QString result = body;
    if (body.size() >= 2 && body.at(1) == QLatin1Char('.')) {
        for (const auto &row : Catalogue::sciPrefixTable()) {
            if (row.exponent == exponent) {
                const int d = row.digits;
                // "1.2345E+04" has d = 1: "1", "2", the point, "345" and "k" give "12.345k".
                result = body.left(1) + body.mid(2, d) + QLatin1Char('.') + body.mid(2 + d, 4 - d) +
                         row.prefix;
                break;
            }
        }
    } else {
        for (const auto &row : Catalogue::engPrefixTable()) {
            if (row.exponent == exponent) {
                result = body.left(6) + row.prefix;
                break;
            }
        }
    }

    if (negative)
        result.prepend(QLatin1Char('-'));
    return result;
}

// The number must come from the reply, since a text such as "12.345k" would parse as NaN.
ShownValue shownValue(const QString &reply) { return {formatValue(reply), readingNumber(reply)}; }
