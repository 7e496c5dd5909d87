#pragma once

#include "core/instrument/MeasuredReading.h"

#include <QLabel>
#include <QStringList>
#include <QVector>

// The sweep window's status line for the Kramers-Kronig check of a frequency sweep: the rows
// of the run are kept as they arrive; when the run ends the check runs off the window thread
// and the line gives its verdict in words (valid with the noise level, drift, a systematic
// residual and where, or not testable and why), or why the sweep cannot be checked.
class ValidityLine : public QLabel
{
    Q_OBJECT
public:
    explicit ValidityLine(QWidget *parent = nullptr);

    // A new run: a frequency sweep of these parameters is checked at its end; other sweeps
    // leave the line empty.
    void startRun(bool frequencySweep, const QStringList &captions);
    void addRows(const QVector<MeasuredReading> &rows);
    void finishRun();

private:
    bool m_frequencySweep = false;
    QStringList m_captions;
    QVector<MeasuredReading> m_rows;
    int m_generation = 0; // a check's result arriving after the next run started is dropped
};
