#pragma once

#include "core/output/DataDestination.h"
#include "gui/app/MeasurementRun.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class AppContext;

// Frm_Time, the interval measurement window: interval and count, destination, monitor and
// settings choices; Start Measuring checks them, asks for the result file and hands over to
// the interval run on the instrument thread; Stop asks the run to end at its next wait.
// The inputs come from the store on opening and go back to it on closing.
class IntervalWindow : public QWidget
{
    Q_OBJECT
public:
    explicit IntervalWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~IntervalWindow() override;

    bool isRunning() const { return m_run.isRunning(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void loadInputs();
    void unload();

    void startClicked();
    void settingsQueried();
    void runEnded(const RunOutcome &outcome);
    void stopClicked();
    void closeClicked();

    bool checkCount(bool report);
    bool checkInterval(bool report);
    void reportOutOfRange(QLineEdit *box);
    void showRunningState(bool running);
    std::optional<DataDestination> selectedMethod() const; // of the first selected OpnMethod
    void showNowCount(qint64 number);
    void showTiming();

    AppContext &m_ctx;
    QLineEdit *m_textTime = nullptr;
    QLineEdit *m_textCount = nullptr;
    QCheckBox *m_chkMoni = nullptr;
    QCheckBox *m_chkOutSet = nullptr;
    std::array<QRadioButton *, 3> m_opnMethod{};
    // SheetNo: the number last used in a new sheet's name; kept from run to run.
    std::shared_ptr<int> m_sheetNo = std::make_shared<int>(0);
    QLabel *m_nowCount = nullptr;
    QLabel *m_timing = nullptr; // elapsed time and the wait for the next measurement
    qint64 m_runCount = 0;      // measurements of the run in progress, 0 until Stop
    int m_nextIn = -1;          // seconds to the next measurement, -1 when none is waited
    QElapsedTimer m_runClock;
    QTimer m_clockTick;
    std::array<QPushButton *, 3> m_cmd{}; // 0 Close, 1 Start Measuring, 2 Stop

    MeasurementRun m_run;
    bool m_unloaded = false;
};
