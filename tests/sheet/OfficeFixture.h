#pragma once

#include "sheet/OfficeLauncher.h"

#include <QJsonArray>

#include <QString>

#include <memory>

class CalcSpreadsheet;
class SheetThread;

// A LibreOffice for one test suite, headless unless asked otherwise: started with a private
// profile under the build's test folder on a pipe of its own, its output in office.log there.
// It is tied to the test process: it ends when stop() is called or when the test process ends
// in any way (a crash, a sanitizer's abort, a time-out's kill), so it never outlives the suite
// or holds its output.
class OfficeFixture
{
public:
    // `name` tells apart two offices of one suite. A visible office shows on $DISPLAY.
    explicit OfficeFixture(const QString &name = QString(),
                           OfficeOptions::Display display = OfficeOptions::Display::Headless);
    ~OfficeFixture();

    // Starts the office and waits until it answers on its pipe. False with a reason.
    bool start(QString *error);
    void stop();
    const OfficeOptions &options() const { return m_options; }
    // The office's own process (soffice.bin), 0 when none runs.
    qint64 officePid() const;

private:
    OfficeOptions m_options;
    std::unique_ptr<OfficeProcess> m_process;
};

// A suite's office with the connection to it and the spreadsheet thread that talks to it, made
// and ended together: ended thread first, then the connection, then the office.
class ConnectedOffice
{
public:
    explicit ConnectedOffice(OfficeOptions::Display display = OfficeOptions::Display::Headless);
    ~ConnectedOffice();

    bool start(QString *error);
    void stop();
    OfficeFixture &office() { return m_office; }
    CalcSpreadsheet &calc() { return *m_calc; }
    SheetThread &thread() { return *m_thread; }

private:
    OfficeFixture m_office;
    std::shared_ptr<CalcSpreadsheet> m_calc;
    std::unique_ptr<SheetThread> m_thread;
};

// Saves the active workbook of the thread's office as a copy at `path` (.xlsx or .ods) and reads
// it back with the read_workbook.py `script`: its "sheets" array. Empty, with the reason in
// *error, when either step fails.
QJsonArray savedWorkbookSheets(SheetThread &thread, const QString &path, const QString &script,
                               QString *error);
