/*
 * Appends each report to a list for its kind, so order is kept within a list but not between them.
 */
#pragma once

#include "core/instrument/RunObserver.h"

#include <QList>
#include <QPair>
#include <QStringList>

// A run observer that keeps every report, in order, for the test to compare.
class RecordingObserver : public RunObserver
{
public:
    // Tells the caller that this observer wants values.
    bool showsValues() const override { return true; }
    // Keeps only row and text: row 3 with text 1.5 becomes 3:1.5.
    void showValue(int row, const ShownValue &value) override
    {
        values << QStringLiteral("%1:%2").arg(row).arg(value.text);
    }
    void showSettingValue(const QString &text) override { settingValues << text; }
    void showCountdown(int secondsLeft) override { countdown << secondsLeft; }
    void showMeasurementNumber(qint64 number) override { numbers << number; }
    void rowWritten(qint64 done, qint64 total) override { rows << qMakePair(done, total); }

    QStringList values; // "row:text"
    QStringList settingValues;
    QList<int> countdown;
    QList<qint64> numbers;
    QList<QPair<qint64, qint64>> rows;
};
