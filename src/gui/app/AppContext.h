#pragma once

#include "core/instrument/InstrumentThread.h"
#include "core/params/ParamSelection.h"
#include "core/params/ValueRows.h"
#include "core/params/ValueText.h"
#include "core/settings/InstrumentSettings.h"
#include "core/store/ConfigStore.h"
#include "core/types/ModelIndex.h"
#include "core/types/SweepMode.h"
#include "gui/app/WindowTable.h"

#include <QObject>

#include <QString>

#include <chrono>
#include <memory>

class SheetThread;
struct FitSheetTarget;

class QWidget;
class RunReporter;
Q_MOC_INCLUDE("gui/app/RunReporter.h")
Q_MOC_INCLUDE("sheet/FitSheet.h")

// What the live graph needs to know of a sweep or interval run when it starts.
struct GraphRunInfo {
    bool sweep = true;
    SweepMode sweepMode = SweepMode::Frequency;
    int passes = 1;     // passes of a repeated sweep
    int valueCount = 0; // measured values in each row
};

// What the windows share: the store, the instrument thread, the identified model, the
// parameter selection, the value rows, the last instrument settings and the window table,
// plus the requests the measurement windows make of the main window, as signals that the
// main window connects to its slots once at start-up (unheard until then).
// Lives on the window thread; jobs on the instrument thread get copies of what they need.
class AppContext : public QObject
{
    Q_OBJECT
public:
    ConfigStore *store = nullptr;
    InstrumentThread *instrument = nullptr;

    ModelIndex modelIndex = ModelIndex::Other;
    QString identity;         // the meter's "*IDN?" reply as received, for the runs' descriptions
    ParamSelection selection; // MeasItemMask, ParamCount
    ValueRows valueRows;      // rows of the measured-value window (captions, RowUnits)
    InstrumentSettings settings; // last query run (LastLevelMode is settings.levelMode)
    double settingCeiling = 0;   // SettingCeiling
    WindowTable windows;         // BusyFlags, MeasuringFlag
    // The thread that talks to the spreadsheet program (LibreOffice Calc in the program, an
    // in-memory one in tests); without one a worksheet destination cannot be reached.
    std::shared_ptr<SheetThread> sheetThread;
    // How long a run's spreadsheet side may go without progress at the run's end before it is
    // given up (the run's own end steps go on).
    std::chrono::milliseconds sheetStall{20000};

signals:
    // A run's reading for value row `row` of the measured-value window.
    void valueChanged(int row, const ShownValue &value);
    // The parameter selection changed: the value window lays out its rows again.
    void valueRowsChanged();
    // The Configuration menu is shut while a measurement runs.
    void configurationEnabledChanged(bool enabled);
    // A measurement window asks to be placed below the value window.
    void childWindowPlacementRequested(QWidget *window);
    // What the running measurement is doing, for the main window's status bar ("Frequency
    // Characteristics: point 3 of 31"); empty when nothing runs.
    void runStatusChanged(const QString &text);
    // A sweep or interval run has started: the Measurement Graph follows its rows.
    void graphRunStarted(RunReporter *reporter, const GraphRunInfo &info);
    // The spreadsheet program is being started (true) or has answered or been given up
    // (false); the main window's status bar says so meanwhile.
    void spreadsheetStarting(bool starting);
    // "Fit Circuit..." after a frequency sweep: the main window opens the fit dialog on the
    // run's series in the Measurement Graph; `sheet` is where the run wrote (null for a text
    // file), for the fit to be written beside it.
    void circuitFitRequested(std::shared_ptr<FitSheetTarget> sheet);
    // A run's sheet stopped taking rows (the office ended, the workbook or sheet was closed)
    // while the run goes on: the message names the first row the sheet lacks and the
    // recovery file that holds every row.
    void sheetLost(const QString &message);
    // A run's recovery copy cannot be kept (its folder cannot be written); the run goes on.
    void recoveryCopyLost(const QString &message);
    // The catalogue of runs could not take a run's rows where it should (a lab's server went
    // away: the local catalogue took them); the run goes on.
    void catalogueProblem(const QString &message);
    // A run has started or ended: the main window takes the focus.
    void mainFocusRequested();
    // A read or write on the serial line failed for good: the main window shows the message,
    // flushes and closes every result file (the caller has done so for its own) and ends the
    // program.
    void linkFailed(const QString &message);
};
