#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <limits>

// One reading of a run, made once where the reply is read and handed as it is to every output:
// the result file, the worksheet, the recovery copy, the catalogue, the live graph, --plot, the
// validity line and the fit. Nothing after the line parses a reply text again.
struct MeasuredValue {
    QString text; // the reply field exactly as received (files write it verbatim)
    // Its number (readingNumber); NaN when the field is empty or no number (an empty value too).
    double number = std::numeric_limits<double>::quiet_NaN();
    bool overflow = false; // the instrument's overflow reply (99999E+99): no value

    static MeasuredValue fromReply(const QString &text);
    // A value whose number was read by another rule (a result file read back).
    static MeasuredValue fromNumber(const QString &text, double number);
    // The number a table or chart shows: NaN for an overflow.
    double valueOrNaN() const;
};

struct MeasuredReading {
    int pass = 1;         // sweep pass, from 1 (1 for interval runs and single readings)
    qint64 index = 0;     // the reading's place in its run, from 1
    QString settingValue; // the value set, as in the setting list (empty: no swept setting)
    QVector<MeasuredValue> values;  // the run's N measured parameters, in column order
    QVector<MeasuredValue> monitor; // voltage and current monitor, when the run reads them
    QDateTime clock;                // the clock time when the reply was read (local, milliseconds)
    qint64 elapsedMs = 0;           // since the run's first measurement was triggered

    // The values from their reply texts (MeasuredValue::fromReply each).
    void setValues(const QStringList &texts);
    // The texts of the values, or of the monitor values, as received.
    QStringList valueTexts() const;
    QStringList monitorTexts() const;
    // Value k as a number; NaN when the reading has no such value.
    double number(int k) const;
    // The clock time as a result file writes it: hh:mm:ss, 24-hour.
    QString clockText() const;
};

// The number of a value read as a result file is read: the record's number, or for a reply with
// the instrument's header in front (":MEAS 1.5915E+04") the number after it; NaN for no number.
double replyValue(const MeasuredValue &value);
