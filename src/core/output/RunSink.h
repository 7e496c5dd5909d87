#pragma once

#include "core/instrument/RunObserver.h"
#include "core/output/CellValue.h"
#include "core/output/WrittenOutput.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

class CursorWorksheet;
class TextResultFile;
class WorksheetOutput;

// What a run (a sweep pass, an interval run, a single acquisition) writes ahead of its rows.
struct RunHeader {
    QString settingName;  // the swept quantity's column; empty: none
    QStringList captions; // parameter captions of value rows 0 .. N-1
    QStringList units;    // RowUnits of the same rows (worksheet headers)
    bool timeColumn = false;
    bool monitor = false;
    QVector<QStringList> settingsBlock; // name and value of each setting row; empty: none
};

// Where a run writes its results: the header and settings, then whole rows. A call that returns
// false ends the run at once with failureEnd(). Single acquisitions begin their sink for each
// acquisition and end it when the window closes. Each destination's row in the table of
// destinations (Destinations.h) makes its sinks; openRunOutputs (RunOutputs.h) opens them.
class RunSink
{
public:
    virtual ~RunSink() = default;

    // Reach the destination, write the settings and the header (a sink of single acquisitions
    // keeps the header for the row that follows).
    virtual bool begin(const RunHeader &header) = 0;
    // One reading as a row: the texts as received (the time column as hh:mm:ss).
    virtual bool writeRow(const MeasuredReading &reading) = 0;
    // The end of a sweep pass, an interval run or the single acquisitions of one opening (a text
    // file is closed, a new worksheet goes back to its top and gets its chart).
    virtual bool end() = 0;
    // After a failure: release the destination, keeping what was written.
    virtual void abandon() = 0;

    // How the last failed call ends the run, and why in the destination's words.
    virtual RunEnd failureEnd() const = 0;
    virtual QString failureDetail() const { return {}; }

    // After the run: the files and sheets written, and whether the destination lacks rows that
    // the run measured (a sheet that went away; the recovery copy holds them).
    virtual QVector<WrittenOutput> writtenOutputs() const { return {}; }
    virtual bool rowsLost() const { return false; }
};

// The comma-separated text file: the settings lines, the header line without units, each row
// written whole with one call (a kill never leaves half a row in the file), every field as
// TextResultFile::writeFields writes it. The monitor values
// follow the fields before them after a ",", so a line that holds nothing else still starts
// with an empty field.
class TextFileSink : public RunSink
{
public:
    enum class Rule {
        OneRun,               // settings and header at begin(), the file closed at end()
        AppendHeaderOnChange, // begun per acquisition: a bare header before a row when it changed
    };

    explicit TextFileSink(std::shared_ptr<TextResultFile> file, Rule rule = Rule::OneRun);

    bool begin(const RunHeader &header) override;
    bool writeRow(const MeasuredReading &reading) override;
    bool end() override;
    void abandon() override;
    RunEnd failureEnd() const override { return RunEnd::FileError; }
    QString failureDetail() const override;
    QVector<WrittenOutput> writtenOutputs() const override;

private:
    QStringList headerFields() const;

    std::shared_ptr<TextResultFile> m_file;
    Rule m_rule;
    RunHeader m_header;
    std::optional<QStringList> m_lastHeader; // AppendHeaderOnChange: the header last written
};

// A worksheet destination: each row goes to the worksheet whole. Only a spreadsheet program that
// cannot be reached at the start ends the run; any other spreadsheet failure is the worksheet's own
// business and the run goes on.
class WorksheetSink : public RunSink
{
public:
    explicit WorksheetSink(std::shared_ptr<WorksheetOutput> output);

    // Line 0: "Measurement Time" (time column), the setting name, caption "(" unit ")" of each
    // parameter, "Vmoni(V)" and "Imoni(A)" (monitor), all texts.
    static CellRow headerCells(const RunHeader &header);
    // The cells of a row: time, set value, the values, the monitor values, as the header has them;
    // the clock time a time of day, a reply field its number when the whole field is one.
    static CellRow rowCells(const RunHeader &header, const MeasuredReading &reading);

    bool begin(const RunHeader &header) override;
    bool writeRow(const MeasuredReading &reading) override;
    bool end() override;
    void abandon() override {}
    RunEnd failureEnd() const override { return RunEnd::SpreadsheetNotFound; }
    QString failureDetail() const override;
    QVector<WrittenOutput> writtenOutputs() const override;
    bool rowsLost() const override;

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
    bool writeRow(const MeasuredReading &) override { return false; }
    bool end() override { return false; }
    void abandon() override {}
    RunEnd failureEnd() const override { return RunEnd::SpreadsheetNotFound; }
};

// Single acquisitions at the cursor of the active sheet, each call answered before the
// acquisition goes on: begin() makes sure of a workbook (SpreadsheetNotFound when the program
// cannot be reached; a workbook opened afresh gets the header again), writeRow() writes the
// header (parameter names, "Vmoni" and "Imoni", no units) when the columns changed, then the row;
// a refused write ends the acquisition as FileError.
class CursorWorksheetSink : public RunSink
{
public:
    explicit CursorWorksheetSink(std::shared_ptr<CursorWorksheet> cursor);

    bool begin(const RunHeader &header) override;
    bool writeRow(const MeasuredReading &reading) override;
    bool end() override { return true; }
    void abandon() override {}
    RunEnd failureEnd() const override { return m_failure; }
    QVector<WrittenOutput> writtenOutputs() const override;
    bool rowsLost() const override;

private:
    bool write(const CellRow &cells, bool header);

    std::shared_ptr<CursorWorksheet> m_cursor;
    RunHeader m_header;
    std::optional<QStringList> m_lastHeader; // the header cells last written
    RunEnd m_failure = RunEnd::FileError;
};
