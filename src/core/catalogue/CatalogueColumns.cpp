/*
 * Turns lists, numbers, measured values and times into single column values and back. The writing
 * and reading functions come in pairs that must agree on the separators and on what an empty or
 * NULL column means. EpochClock is the exception: it keeps state between calls to spare time-zone
 * lookups.
 */
#include "core/catalogue/CatalogueColumns.h"

#include <cmath>

namespace CatalogueColumns {

// Tests isNull, not isEmpty: a null QString would be bound as SQL NULL.
QString text(const QString &value) { return value.isNull() ? QStringLiteral("") : value; }

QString joined(const QStringList &list) { return text(list.join(FieldSeparator)); }
// Without the test, splitting an empty text would give a list of one empty field instead of an
// empty list.
QStringList split(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(FieldSeparator);
}

QString joinedRows(const QVector<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &row : rows)
        lines << joined(row);
    return text(lines.join(RowSeparator));
}
QVector<QStringList> splitRows(const QString &text)
{
    QVector<QStringList> rows;
    if (text.isEmpty())
        return rows;
    for (const QString &line : text.split(RowSeparator))
        rows << line.split(FieldSeparator);
    return rows;
}

QString joinedNumbers(const QVector<double> &numbers)
{
    QStringList texts;
    // Seventeen significant digits bring any finite double back unchanged; 0.1 is stored as
    // 0.10000000000000001.
    for (double number : numbers)
        texts << QString::number(number, 'g', 17);
    return joined(texts);
}
QVector<double> splitNumbers(const QString &text)
{
    QVector<double> numbers;
    for (const QString &part : split(text))
        numbers << part.toDouble();
    return numbers;
}

// A text list that may be absent (no monitor) or hold one empty text.
QVariant textsColumn(const QVector<MeasuredValue> &values)
{
    if (values.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    QStringList texts;
    for (const MeasuredValue &value : values)
        texts << value.text;
    return joined(texts);
}

QVariant numberColumn(const QVector<MeasuredValue> &values, int k)
{
    if (k >= values.size() || std::isnan(values[k].number))
        return QVariant(QMetaType::fromType<double>());
    return values[k].number;
}

// Each text is parsed again, then a stored number replaces the parsed one. Values past the stored
// numbers, or with a NULL there, keep what the text gave.
QVector<MeasuredValue> valuesOf(const QVariant &texts, const QVector<QVariant> &numbers)
{
    QVector<MeasuredValue> values;
    if (texts.isNull())
        return values;
    const QStringList parts = texts.toString().split(FieldSeparator);
    for (int k = 0; k < parts.size(); ++k) {
        MeasuredValue value = MeasuredValue::fromReply(parts[k]);
        if (k < numbers.size() && !numbers[k].isNull())
            value.number = numbers[k].toDouble();
        values << value;
    }
    return values;
}

QVariant msColumn(const QDateTime &time)
{
    return time.isValid() ? QVariant(time.toMSecsSinceEpoch())
                          : QVariant(QMetaType::fromType<qint64>());
}

QDateTime timeOf(const QVariant &ms)
{
    return ms.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms.toLongLong());
}

// Reads the clock time as if it were UTC and subtracts the offset: 14:25 at UTC+2 less 7200000 ms
// gives 12:25 UTC. Times that are invalid or not local take the plain way.
QVariant EpochClock::column(const QDateTime &time)
{
    if (!time.isValid() || time.timeSpec() != Qt::LocalTime)
        return msColumn(time);
    const qint64 wall = QDateTime(time.date(), time.time(), Qt::UTC).toMSecsSinceEpoch();
    // The second modulo keeps the remainder positive before 1970: for wall = -1 it is HourMs - 1,
    // so the hour starts at -HourMs and not at 0.
    const qint64 hour = wall - ((wall % HourMs) + HourMs) % HourMs;
    if (hour != m_hour) {
        m_hour = hour;
        m_offsetMs = wall - time.toMSecsSinceEpoch();
    }
    return wall - m_offsetMs;
}

} // namespace CatalogueColumns
