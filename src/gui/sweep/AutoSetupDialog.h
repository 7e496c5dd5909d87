#pragma once

#include "core/settings/InstrumentSettings.h"
#include "core/sweep/AutoSetup.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SweepWindow;
class AppContext;

// Frm_Sweep ("Auto Setup"): a start, an end, a data count and the type, linear or log (or, for
// a frequency sweep, adaptive: the band and at most that many points, measured where the curve
// bends; the sweep window fills its list as they are measured). OK
// brings the setting ceiling up to date, checks the three boxes, replaces the sweep window's
// list with the generated values and stores the four inputs of the sweep window's mode.
// A tool window that does not block the sweep window; it closes with it.
class AutoSetupDialog : public QWidget
{
    Q_OBJECT
public:
    AutoSetupDialog(AppContext &ctx, SweepWindow *sweepWindow);

    // Load: the stored inputs of the sweep window's mode (out-of-limit values replaced by the
    // limits), then shown centred on the screen.
    void showForm();
    void load();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void okClicked();
    void settingsQueried();
    void showRunningState(bool running);
    bool takeAdaptive(const AutoSetup::Inputs &inputs);

    AppContext &m_ctx;
    QPointer<SweepWindow> m_sweepWindow;
    QLineEdit *m_startValue = nullptr;
    QLineEdit *m_endValue = nullptr;
    QLineEdit *m_pointCount = nullptr;
    QRadioButton *m_linear = nullptr;
    QRadioButton *m_log = nullptr;
    QRadioButton *m_adaptive = nullptr; // frequency sweeps: measured where the curve bends
    QLabel *m_countCaption = nullptr;
    QPushButton *m_okButton = nullptr;
    QLabel *m_runningNote = nullptr;
};
