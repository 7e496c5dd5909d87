#include "core/instrument/MeasuredReading.h"

#include "core/params/NumberText.h"

#include <limits>

MeasuredValue MeasuredValue::fromReply(const QString &text)
{
    MeasuredValue value;
    value.text = text;
    value.number = readingNumber(text);
    value.overflow = isOverflowReading(value.number);
    return value;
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

QStringList MeasuredReading::valueTexts() const { return textsOf(values); }

QStringList MeasuredReading::monitorTexts() const { return textsOf(monitor); }

double MeasuredReading::number(int k) const
{
    return k >= 0 && k < values.size() ? values.at(k).number
                                       : std::numeric_limits<double>::quiet_NaN();
}

QString MeasuredReading::clockText() const
{
    return clock.time().toString(QStringLiteral("hh:mm:ss"));
}
