#pragma once

#include "core/output/RunDescription.h"
#include "gui/app/ChildWindow.h"
#include "gui/app/MeasurementRun.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class AppContext;
class DestinationChooser;
class RunNoteBox;

// Frm_Time, the interval measurement window: interval and count, destination, monitor and
// settings choices; Start Measuring checks them, asks for the result file and hands over to
// the interval run on the instrument thread; Stop asks the run to end at its next wait.
// The inputs come from the store on opening and go back to it on closing.
class IntervalWindow : public ChildWindow
{
    Q_OBJECT
public:
    explicit IntervalWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~IntervalWindow() override;

    bool isRunning() const { return m_run.isRunning(); }
    // The run in progress, or the last one started, as its outputs are told of it (with the
    // note typed for it).
    const RunDescription &runDescription() const { return m_description; }

private:
    void buildControls();
    void loadInputs();
    void unload() override;

    void startClicked();
    void settingsQueried();
    void runEnded(const RunOutcome &outcome);
    void stopClicked();
    void closeClicked();

    bool checkCount(bool report);
    bool checkInterval(bool report);
    void reportOutOfRange(QLineEdit *box);
    void showRunningState(bool running);
    void showMeasurementNumber(qint64 number);
    void showTiming();

    AppContext &m_ctx;
    QLineEdit *m_interval = nullptr;
    QLineEdit *m_count = nullptr;
    QCheckBox *m_monitorValues = nullptr;
    QCheckBox *m_sendSettings = nullptr;
    DestinationChooser *m_destination = nullptr;
    RunNoteBox *m_note = nullptr;
    RunDescription m_description;
    // SheetNo: the number last used in a new sheet's name; kept from run to run.
    std::shared_ptr<int> m_sheetNo = std::make_shared<int>(0);
    QLabel *m_measurementNumber = nullptr;
    QLabel *m_timing = nullptr; // elapsed time and the wait for the next measurement
    qint64 m_runCount = 0;      // measurements of the run in progress, 0 until Stop
    int m_nextIn = -1;          // seconds to the next measurement, -1 when none is waited
    QElapsedTimer m_runClock;
    qint64 m_runEndedMs = -1; // the run's whole time once it has ended
    QTimer m_clockTick;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;

    MeasurementRun m_run;
    bool m_unloaded = false;
};
