#include "core/params/NumberText.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

// Tries the whole text first, then what follows the last blank, but only behind a leading colon,
// so "abc 5" is refused. The ok pointer is read here and must not be null.
double replyNumber(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    double value = trimmed.toDouble(ok);
    if (*ok)
        return value;
    const qsizetype blank = trimmed.lastIndexOf(QLatin1Char(' '));
    if (blank < 0 || !trimmed.startsWith(QLatin1Char(':')))
        return 0;
    value = trimmed.mid(blank + 1).toDouble(ok);
    return *ok ? value : 0;
}

namespace {
// A reply value in the plain form the meter sends ("1.5915E+04", "-90.000", "99999E+99"):
// optional sign, digits with an optional point and digits, an optional exponent. Read without
// the locale machinery, to the same correctly rounded double; anything else (blanks, a header,
// a value out of range) is left to the general rule.
std::optional<double> plainReplyNumber(const QString &text)
{
    constexpr qsizetype MaxLength = 40;
    const qsizetype n = text.size();
    if (n == 0 || n > MaxLength)
        return std::nullopt;
    char bytes[MaxLength];
    qsizetype i = 0;
    qsizetype start = 0;
    const QChar *chars = text.constData();
    const auto digitsFrom = [&](qsizetype &k) {
        const qsizetype first = k;
        while (k < n && chars[k].unicode() >= '0' && chars[k].unicode() <= '9')
            bytes[k] = char(chars[k].unicode()), ++k;
        return k - first;
    };
    if (chars[0] == QLatin1Char('+') || chars[0] == QLatin1Char('-')) {
        bytes[0] = char(chars[0].unicode());
        i = 1;
        start = chars[0] == QLatin1Char('+') ? 1 : 0; // from_chars takes no "+"
    }
    if (digitsFrom(i) == 0)
        return std::nullopt;
    if (i < n && chars[i] == QLatin1Char('.')) {
        bytes[i++] = '.';
        digitsFrom(i);
    }
    if (i < n && (chars[i] == QLatin1Char('E') || chars[i] == QLatin1Char('e'))) {
        bytes[i++] = 'E';
        if (i < n && (chars[i] == QLatin1Char('+') || chars[i] == QLatin1Char('-')))
            bytes[i] = char(chars[i].unicode()), ++i;
        if (digitsFrom(i) == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    double value = 0;
    const std::from_chars_result result = std::from_chars(bytes + start, bytes + n, value);
    if (result.ec != std::errc() || result.ptr != bytes + n)
        return std::nullopt;
    return value;
}
} // namespace

double readingNumber(const QString &text)
{
    if (const std::optional<double> plain = plainReplyNumber(text))
        return *plain;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

// Takes the magnitude, so a negative overflow counts as well; NaN compares false and is no
// overflow.
bool isOverflowReading(double value) { return std::fabs(value) >= 9.99995e98; }

double leadingNumber(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    // isDigit() also accepts digits of other scripts, so the code limit keeps the scan to ASCII.
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // No digit at all, as in "" or "-.", reads as 0 and leaves ok true.
    if (digits == 0)
        return 0.0;
    // The exponent is scanned with a second index and joined only when it has digits: "5E+" reads
    // as 5, "5E+2" as 500.
    qsizetype end = i;
    if (i < n && (text.at(i) == QLatin1Char('E') || text.at(i) == QLatin1Char('e'))) {
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            ++j;
        qsizetype expDigits = 0;
        while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            end = j;
    }
    const QString number = text.mid(start, end - start);
    bool converted = false;
    const double value = QLocale::c().toDouble(number, &converted);
    if (!converted || !std::isfinite(value)) {
        // Only an exponent out of range gets here; a value that underflows reads as 0.
        if (ok)
            *ok = false;
        return 0.0;
    }
    return value;
}

bool isPlainNumber(const QString &text, bool fraction)
{
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && fraction && !point)
            point = true;
        else
            return false;
    }
    // A sign or point alone has no digits and is refused, as is an empty text.
    return digits > 0;
}

double roundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
}

QString generalNumberText(double value)
{
    // Negative zero compares equal to 0.0 and so loses its sign here.
    if (value == 0.0 || !std::isfinite(value))
        return value == 0.0 ? QStringLiteral("0") : QString::number(value);
    const double magnitude = std::fabs(value);
    if (magnitude < 1e-5 || magnitude >= 1e15)
        return QString::number(value, 'g', 15).toUpper(); // "1E-07", as the list reads it back
    // Plain decimal form with 15 significant digits, trailing zeros and point removed.
    const int exponent = int(std::floor(std::log10(magnitude)));
    // For 42.5 the exponent is 1, giving 13 decimals; the loop below then cuts "42.5000000000000"
    // to "42.5". From 1e14 on there are no decimals and no point, and zeros must stay.
    const int decimals = std::max(0, 14 - exponent);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString singleText(float value)
{
    // The shortest text of up to 9 significant digits that reads back to the same single.
    for (int digits = 6; digits <= 9; ++digits) {
        const QString text = QString::number(double(value), 'g', digits);
        if (text.toFloat() == value)
            return text;
    }
    // Nine digits are enough for any finite single; NaN ends up here because it never equals
    // itself.
    return QString::number(double(value), 'g', 9);
}
