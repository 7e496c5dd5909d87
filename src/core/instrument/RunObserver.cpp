/*
 * Keeps a row's texts and numbers in step: setValues() rebuilds both lists, so index k means the
 * same value in each.
 */
#include "core/instrument/RunObserver.h"

#include "core/params/NumberText.h"

#include <limits>

void MeasuredRow::setValues(const QStringList &texts)
{
    values = texts;
    numbers.clear();
    numbers.reserve(texts.size());
    for (const QString &text : texts)
        numbers.append(readingNumber(text));
}

double MeasuredRow::number(int k) const
{
    return k >= 0 && k < numbers.size() ? numbers.at(k) : std::numeric_limits<double>::quiet_NaN();
}
