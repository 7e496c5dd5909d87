/*
 * Turns reply fields into values that carry both the received text and its number, so that later
 * users need not parse again. Replies enter through setValues(), which builds each value with
 * fromReply(); the accessors then hand back texts, numbers or the clock time, with NaN standing
 * for a number that is not there.
 */
#include "core/instrument/MeasuredReading.h"

#include "core/params/NumberText.h"

#include <QTime>

#include <cmath>
#include <limits>

MeasuredValue MeasuredValue::fromReply(const QString &text)
{
    MeasuredValue value;
    value.text = text;
    value.number = readingNumber(text);
    value.overflow = isOverflowReading(value.number);
    return value;
}

MeasuredValue MeasuredValue::fromNumber(const QString &text, double number)
{
    MeasuredValue value;
    value.text = text;
    value.number = number;
    value.overflow = isOverflowReading(number);
    return value;
}

double replyValue(const MeasuredValue &value)
{
    // Only a record without a number has its text parsed again, so a value made by fromNumber()
    // keeps the number its own rule gave.
    if (!std::isnan(value.number))
        return value.number;
    bool ok = false;
    const double number = replyNumber(value.text.trimmed(), &ok);
    return ok ? number : std::numeric_limits<double>::quiet_NaN();
}

double MeasuredValue::valueOrNaN() const
{
    return overflow ? std::numeric_limits<double>::quiet_NaN() : number;
}

static QStringList textsOf(const QVector<MeasuredValue> &values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const MeasuredValue &value : values)
        texts.append(value.text);
    return texts;
}

void MeasuredReading::setValues(const QStringList &texts)
{
    values.clear();
    values.reserve(texts.size());
    for (const QString &text : texts)
        values.append(MeasuredValue::fromReply(text));
}

QStringList MeasuredReading::valueTexts() const { return textsOf(values); }

QStringList MeasuredReading::monitorTexts() const { return textsOf(monitor); }

double MeasuredReading::number(int k) const
{
    // An overflow comes back as its raw number here; valueOrNaN() is what turns it into NaN.
    return k >= 0 && k < values.size() ? values.at(k).number
                                       : std::numeric_limits<double>::quiet_NaN();
}

// Written digit by digit: a text-file run writes it for every reading, and the format
// machinery of QTime costs more than the rest of the line.
QString MeasuredReading::clockText() const
{
    const QTime time = clock.time();
    if (!time.isValid())
        return {};
    const int parts[] = {time.hour(), time.minute(), time.second()};
    // All eight places start as colons and the digits overwrite 0, 1, 3, 4, 6 and 7, so those at 2
    // and 5 remain: hour 9 gives '0' from 9 / 10 and '9' from 9 % 10.
    QString text(8, QLatin1Char(':'));
    for (int k = 0; k < 3; ++k) {
        text[3 * k] = QLatin1Char(char('0' + parts[k] / 10));
        text[3 * k + 1] = QLatin1Char(char('0' + parts[k] % 10));
    }
    return text;
}
