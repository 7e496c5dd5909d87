#pragma once

#include "core/instrument/RunObserver.h"
#include "core/output/DataDestination.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <memory>

class TextResultFile;
class WorksheetOutput;

// What a run (a sweep pass, an interval run) writes ahead of its rows.
struct RunHeader {
    QString settingName;  // the swept quantity's column; empty: none
    QStringList captions; // parameter captions of value rows 0 .. N-1
    QStringList units;    // RowUnits of the same rows (worksheet headers)
    bool timeColumn = false;
    bool monitor = false;
    QVector<QStringList> settingsBlock; // name and value of each setting row; empty: none
};

// One measured row, the texts as the instrument sent them.
struct RunRow {
    QString time;         // written with the time column only (timeText)
    QString settingValue; // the value set, as in the list (setting column)
    QStringList values;   // the first N reply fields
    QStringList monitor;  // voltage and current, written with the monitor values only

    // The clock time of a row, hh:mm:ss (24-hour).
    static QString timeText(const QTime &time);
};

// Where a run writes its results: the header and settings, then whole rows. A call that returns
// false ends the run at once with failureEnd().
class RunSink
{
public:
    virtual ~RunSink() = default;

    // Reach the destination, write the settings and the header.
    virtual bool begin(const RunHeader &header) = 0;
    virtual bool writeRow(const RunRow &row) = 0;
    // The end of a sweep pass or an interval run (a text file is closed, a worksheet goes back to
    // its top and gets its chart).
    virtual bool end() = 0;
    // After a failure: release the destination, keeping what was written.
    virtual void abandon() = 0;

    virtual RunEnd failureEnd() const = 0;
    virtual QString failureDetail() const { return {}; }
};

// The destination of a run, chosen from where its rows go: the text file, the worksheet (a new
// sheet or the cursor), or, for a worksheet without a spreadsheet program behind it, one that ends
// the run before anything is sent.
std::unique_ptr<RunSink> makeRunSink(DataDestination destination,
                                     std::shared_ptr<TextResultFile> file,
                                     std::shared_ptr<WorksheetOutput> worksheet);

// The comma-separated text file: the settings lines, the header line without units, each row
// written whole with one call (a kill never leaves half a row in the file).
class TextFileSink : public RunSink
{
public:
    explicit TextFileSink(std::shared_ptr<TextResultFile> file);

    bool begin(const RunHeader &header) override;
    bool writeRow(const RunRow &row) override;
    bool end() override;
    void abandon() override;
    RunEnd failureEnd() const override { return RunEnd::FileError; }
    QString failureDetail() const override;

private:
    std::shared_ptr<TextResultFile> m_file;
    RunHeader m_header;
};

// A worksheet destination: each row goes to the worksheet whole. Only a spreadsheet program that
// cannot be reached at the start ends the run; any other spreadsheet failure is the worksheet's own
// business and the run goes on.
class WorksheetSink : public RunSink
{
public:
    explicit WorksheetSink(std::shared_ptr<WorksheetOutput> output);

    // Line 0: "Measurement Time" (time column), the setting name, caption "(" unit ")" of each
    // parameter, "Vmoni(V)" and "Imoni(A)" (monitor).
    static QStringList headerCells(const RunHeader &header);

    bool begin(const RunHeader &header) override;
    bool writeRow(const RunRow &row) override;
    bool end() override;
    void abandon() override {}
    RunEnd failureEnd() const override { return RunEnd::SpreadsheetNotFound; }
    QString failureDetail() const override;

private:
    std::shared_ptr<WorksheetOutput> m_output;
    RunHeader m_header;
    int m_row = 1;
};

// A worksheet destination with no spreadsheet program behind it: the run ends at its start before
// anything is sent.
class UnreachableSpreadsheetSink : public RunSink
{
public:
    bool begin(const RunHeader &) override { return false; }
    bool writeRow(const RunRow &) override { return false; }
    bool end() override { return false; }
    void abandon() override {}
    RunEnd failureEnd() const override { return RunEnd::SpreadsheetNotFound; }
};
