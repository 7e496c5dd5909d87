/*
 * Makes display text from two sources: reply texts, whose characters are rearranged, and computed
 * numbers, which are rounded and scaled to a prefix. shownValue pairs the rearranged text with the
 * number read from the same reply, so both come from one source.
 */
#include "core/params/ValueText.h"

#include "core/params/Catalogue.h"
#include "core/params/NumberText.h"

#include <cmath>

// The digits are moved, never recomputed: the result keeps the five significant digits of the
// scientific form and the six characters of the engineering form.
QString formatValue(const QString &text)
{
    if (text == QLatin1String("-99999E+99") || text == QLatin1String("99999E+99"))
        return QStringLiteral("999999");

    QString body = text;
    bool negative = false;
    // The sign is taken off so that the fixed character positions below also hold for negative
    // values, and is put back at the end.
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
                // For "1.2345E+04" with one digit to move: "1", then "2", the point, "345" and the
                // prefix, giving "12.345k". An exponent without a table row leaves the text as it
                // came.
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

QString siValueText(double value, const QString &unit)
{
    if (unit.isEmpty())
        return QString::number(value, 'g', 5);
    // Zero and NaN match no threshold and would end at the last prefix, so they are written
    // without one.
    if (value == 0 || !std::isfinite(value))
        return QString::number(value, 'g', 5) + QLatin1Char(' ') + unit;
    static const struct {
        double scale;
        const char *prefix;
    } prefixes[] = {{1e12, "T"}, {1e9, "G"},  {1e6, "M"},  {1e3, "k"},   {1, ""},
                    {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"}};
    for (const auto &p : prefixes) {
        // The margin lets values that round up to the next prefix use it: 999.996 becomes "1.0000
        // k" plus the unit, not "1000.00". The smallest prefix takes whatever is left.
        if (std::abs(value) >= p.scale * 0.99999 || p.scale == 1e-15) {
            // Rounded to five significant digits first, so that 99.9999 shows as 100.00.
            const double scaled = QString::number(value / p.scale, 'g', 5).toDouble();
            const int digits = std::abs(scaled) >= 100 ? 2 : std::abs(scaled) >= 10 ? 3 : 4;
            return QStringLiteral("%1 %2%3").arg(QString::number(scaled, 'f', digits),
                                                 QLatin1String(p.prefix), unit);
        }
    }
    return QString::number(value, 'g', 5);
}

ShownValue shownValue(const QString &reply) { return {formatValue(reply), readingNumber(reply)}; }
