#pragma once

#include "core/instrument/RunObserver.h"
#include "core/settings/InstrumentSettings.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class TextResultFile;
class WorksheetOutput;

// What a pass writes ahead of its rows.
struct SweepHeader {
    QString settingName;   // SettingNames(mode)
    QString sheetBaseName; // SheetBaseNames(mode), for a sheet a pass creates
    QStringList captions;  // parameter captions of value rows 0 .. N-1
    QStringList units;     // RowUnits of the same rows (worksheet headers)
    bool timeColumn = false;
    bool monitor = false;
    QVector<SettingRow> settingRows; // the eight rows, empty when settings are not sent
};

// Where a sweep writes its results, piece by piece as each is known. A call that returns
// false ends the run at once with failureEnd().
class SweepSink
{
public:
    virtual ~SweepSink() = default;

    // Start of a pass: reach the destination, write the header (and the settings rows).
    virtual bool beginPass(const SweepHeader &header) = 0;
    virtual bool writeTime(const QString &timeText) = 0;
    virtual bool writeSettingValue(const QString &text) = 0;
    virtual bool writeValue(int k, const QString &text) = 0;
    virtual bool writeMonitor(const QString &voltage, const QString &current) = 0;
    virtual bool endRow() = 0;
    // End of a pass (a text file is closed).
    virtual bool endPass() = 0;
    // After a failure or a link failure: release the destination, keeping what was written.
    virtual void abandon() = 0;

    virtual RunEnd failureEnd() const = 0;
    virtual QString failureDetail() const { return {}; }
};

// The comma-separated text file: each row is gathered from its pieces and written whole.
class SweepTextSink : public SweepSink
{
public:
    explicit SweepTextSink(std::shared_ptr<TextResultFile> file);

    bool beginPass(const SweepHeader &header) override;
    bool writeTime(const QString &timeText) override;
    bool writeSettingValue(const QString &text) override;
    bool writeValue(int k, const QString &text) override;
    bool writeMonitor(const QString &voltage, const QString &current) override;
    bool endRow() override;
    bool endPass() override;
    void abandon() override;
    RunEnd failureEnd() const override { return RunEnd::FileError; }
    QString failureDetail() const override;

private:
    std::shared_ptr<TextResultFile> m_file;
    QString m_row; // the row in progress
};

// A worksheet destination: each row goes to the worksheet whole when it is complete. Only a
// spreadsheet program that cannot be reached at the start of a pass ends the run; any other
// spreadsheet failure is the worksheet's own business and the run goes on.
class SweepWorksheetSink : public SweepSink
{
public:
    explicit SweepWorksheetSink(std::shared_ptr<WorksheetOutput> output);

    // Line 0 of a pass: "Measurement Time" (time column), the setting name, caption "(" unit
    // ")" of each parameter, "Vmoni(V)" and "Imoni(A)" (monitor).
    static QStringList headerCells(const SweepHeader &header);

    bool beginPass(const SweepHeader &header) override;
    bool writeTime(const QString &timeText) override;
    bool writeSettingValue(const QString &text) override;
    bool writeValue(int k, const QString &text) override;
    bool writeMonitor(const QString &voltage, const QString &current) override;
    bool endRow() override;
    bool endPass() override;
    void abandon() override {}
    RunEnd failureEnd() const override { return RunEnd::SpreadsheetNotFound; }
    QString failureDetail() const override;

private:
    std::shared_ptr<WorksheetOutput> m_output;
    QStringList m_cells;
    int m_row = 1;
};

// A worksheet destination with no spreadsheet program behind it: the run ends at the start of
// its first pass before anything is sent.
class UnreachableSpreadsheetSink : public SweepSink
{
public:
    bool beginPass(const SweepHeader &) override { return false; }
    bool writeTime(const QString &) override { return false; }
    bool writeSettingValue(const QString &) override { return false; }
    bool writeValue(int, const QString &) override { return false; }
    bool writeMonitor(const QString &, const QString &) override { return false; }
    bool endRow() override { return false; }
    bool endPass() override { return false; }
    void abandon() override {}
    RunEnd failureEnd() const override { return RunEnd::SpreadsheetNotFound; }
};
