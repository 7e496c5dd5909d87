#pragma once

#include "core/instrument/MeasuredReading.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <limits>

// How the catalogue's records sit in its columns, alike on SQLite and PostgreSQL.
namespace CatalogueColumns {

// Lists inside one column: fields apart by the unit separator, rows by the record separator
// (neither is ever in a reply, a file name or a setting).
const QChar FieldSeparator(0x1f);
const QChar RowSeparator(0x1e);

// The first numbers of a reading have columns of their own, for queries; the monitor's
// numbers are read again from their texts.
constexpr int NumberColumns = 4;
constexpr int ReadingColumns = 8 + NumberColumns;

// A text column's value: an empty text, never NULL, for a text that was never set.
QString text(const QString &value);

// A list in one column, and back.
QString joined(const QStringList &list);
QStringList split(const QString &text);
// Rows of fields (the settings block) in one column, and back.
QString joinedRows(const QVector<QStringList> &rows);
QVector<QStringList> splitRows(const QString &text);
// Numbers in one column, exactly, and back.
QString joinedNumbers(const QVector<double> &numbers);
QVector<double> splitNumbers(const QString &text);

// A reading's value texts in one column: NULL for none, so that one empty text stays one.
QVariant textsColumn(const QVector<MeasuredValue> &values);
// Value k's number; NULL for none or NaN.
QVariant numberColumn(const QVector<MeasuredValue> &values, int k);
// The values again from their texts, with the numbers stored beside the first of them.
QVector<MeasuredValue> valuesOf(const QVariant &texts, const QVector<QVariant> &numbers);

// A time as milliseconds since the epoch (NULL for none), and back as local time.
QVariant msColumn(const QDateTime &time);
QDateTime timeOf(const QVariant &ms);

// The clock times of a block as milliseconds since the epoch. A local time's offset from UTC
// takes a time-zone lookup (a file's status read each time); offsets change only at the full
// hour, so one lookup an hour of clock time does.
class EpochClock
{
public:
    QVariant column(const QDateTime &time);

private:
    static constexpr qint64 HourMs = 3600 * 1000;
    qint64 m_hour = std::numeric_limits<qint64>::min();
    qint64 m_offsetMs = 0;
};

} // namespace CatalogueColumns
