#pragma once

#include "core/instrument/MeasuredReading.h"
#include "core/params/ValueText.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

// How a run ended. A run stopped by the operator ends as Finished with stopped set.
enum class RunEnd {
    Finished,
    FileError,           // the result file could not be written: the file is closed
    SpreadsheetNotFound, // the spreadsheet could not be reached
    LinkFailure,         // the serial line failed: the program must end after flushing files
};

struct RunOutcome {
    RunEnd end = RunEnd::Finished;
    bool stopped = false;
    // The run stopped while waiting for the instrument: a reply was abandoned (after a Stop,
    // or when the reply time-out passed) and the row in progress dropped.
    bool replyAbandoned = false;
    bool replyTimedOut = false; // the abandoned reply ran out of the reply time-out
    qint64 rowsWritten = 0;
    qint64 rowsMissingFields = 0; // rows written with fields the reply lacked (left empty)
    qint64 discardedBytes = 0;    // bytes waiting on the line before a query, discarded
    // A reply that was not what the meter measured ended the run as LinkFailure: why, and the
    // row left out (lineFaultText); empty for any other end.
    QString lineFault;
    QString detail; // extra text for logs (a file error string, ...)
};

// What a run reports while it works. Called on the instrument thread; a window forwards
// the calls to its own thread, the command-line tool prints them.
class RunObserver
{
public:
    virtual ~RunObserver() = default;
    // True for an observer that shows the values (showValue): their display texts are made for
    // it alone, so that a run nobody watches formats nothing.
    virtual bool showsValues() const { return false; }
    // The values of the reading just taken, for the value window: by default, for an
    // observer that shows values, each to showValue with its FormatValue text and the record's
    // number. An observer that passes values on in batches may keep the record and make the
    // texts only of what it passes on.
    virtual void showReading(const MeasuredReading &reading);
    // Value row `row` of the measured-value window: the FormatValue text and its number.
    virtual void showValue(int row, const ShownValue &value)
    {
        Q_UNUSED(row);
        Q_UNUSED(value);
    }
    // The setting value in progress (sweep).
    virtual void showSettingValue(const QString &text) { Q_UNUSED(text); }
    // Seconds left before the next pass; -1 hides the countdown.
    virtual void showCountdown(int secondsLeft) { Q_UNUSED(secondsLeft); }
    // Seconds left before the next measurement while a step or measurement interval of a
    // second or more is waited out; -1 when the wait is over.
    virtual void showNextMeasurementIn(int secondsLeft) { Q_UNUSED(secondsLeft); }
    // Number of the measurement being taken (interval run), from 1.
    virtual void showMeasurementNumber(qint64 number) { Q_UNUSED(number); }
    // A data row is complete; done of total (total 0 when open-ended).
    virtual void rowWritten(qint64 done, qint64 total)
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }
    // The reading of the row just written (right before rowWritten).
    virtual void rowMeasured(const MeasuredReading &reading) { Q_UNUSED(reading); }
};

// Every report to each of several observers in turn (the command-line tool's progress and its
// --plot rows): a run reports to one observer.
class RunObservers : public RunObserver
{
public:
    explicit RunObservers(std::vector<RunObserver *> observers) : m_observers(std::move(observers))
    {
    }

    bool showsValues() const override;
    void showReading(const MeasuredReading &reading) override;
    void showValue(int row, const ShownValue &value) override;
    void showSettingValue(const QString &text) override;
    void showCountdown(int secondsLeft) override;
    void showNextMeasurementIn(int secondsLeft) override;
    void showMeasurementNumber(qint64 number) override;
    void rowWritten(qint64 done, qint64 total) override;
    void rowMeasured(const MeasuredReading &reading) override;

private:
    std::vector<RunObserver *> m_observers;
};
