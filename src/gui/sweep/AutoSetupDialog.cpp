/*
 * Builds the Auto Setup tool window, which turns a start, an end, a point count and a type into a
 * sweep window's setting list or, for frequency sweeps, into an adaptive band. showForm() fills
 * the boxes through load() from the inputs stored for the sweep window's mode. OK runs in two
 * steps: the instrument is queried first, and settingsQueried() then reads mode and limits afresh,
 * checks the texts and hands over either generated values or a band. Accepted inputs go back to
 * the store under the mode, and the dialog closes. Since it does not block the sweep window, the
 * running state and the mode can change while it is open.
 */
#include "gui/sweep/AutoSetupDialog.h"

#include "core/Messages.h"
#include "core/params/NumberText.h"
#include "core/sweep/AutoSetup.h"
#include "gui/app/AppContext.h"
#include "gui/app/CentreOnScreen.h"
#include "gui/app/Dialogs.h"
#include "gui/app/NamedWidget.h"
#include "gui/app/SettingsQuery.h"
#include "gui/sweep/SweepWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

AutoSetup::Inputs fromStore(const ConfigStore::SweepAuto &stored)
{
    return {stored.start, stored.end, int(stored.num), stored.logarithmic};
}

} // namespace

AutoSetupDialog::AutoSetupDialog(AppContext &ctx, SweepWindow *sweepWindow)
    : QWidget(sweepWindow, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      m_ctx(ctx),
      m_sweepWindow(sweepWindow)
{
    // Construction leaves the boxes without stored inputs; these arrive with load(), which
    // showForm() calls.
    setObjectName(QStringLiteral("Frm_Sweep"));
    setWindowTitle(QStringLiteral("Auto Setup"));
    // Closing by OK, Cancel, Escape or the title bar deletes the dialog, so each opening needs a
    // new object. Qt defers that deletion to the event loop, which lets a slot call close() and
    // still return normally.
    setAttribute(Qt::WA_DeleteOnClose);
    // Must come before showRunningState(), which uses the OK button and the note without testing
    // them for null.
    buildControls();
    connect(sweepWindow, &SweepWindow::runningChanged, this, &AutoSetupDialog::showRunningState);
    // The signal reports only later changes, so the present state is fetched once here.
    showRunningState(sweepWindow->isRunning());
}

// While the sweep window runs, OK is unavailable and the dialog says why; Cancel stays.
void AutoSetupDialog::showRunningState(bool running)
{
    m_okButton->setEnabled(!running);
    m_runningNote->setVisible(running);
}

void AutoSetupDialog::buildControls()
{
    m_startValue = new QLineEdit(this);
    m_startValue->setObjectName(QStringLiteral("Text_Start"));
    m_endValue = new QLineEdit(this);
    m_endValue->setObjectName(QStringLiteral("Text_Stop"));
    // The 100 lasts only until load() writes the stored count.
    m_pointCount = new QLineEdit(QStringLiteral("100"), this);
    m_pointCount->setObjectName(QStringLiteral("Text_Data"));
    // Four characters hold 5000 but also admit 9999 or letters, so the text still has to pass the
    // check on OK. The limit applies to setText() as well, which would cut a longer number.
    m_pointCount->setMaxLength(4);

    auto *inputs = new QGridLayout;
    inputs->addWidget(namedLabel(QStringLiteral("Label1(0)"), QStringLiteral("Starting Value"),
                                 this),
                      0, 0);
    inputs->addWidget(m_startValue, 0, 1);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(1)"), QStringLiteral("Ending Value"), this),
                      1, 0);
    inputs->addWidget(m_endValue, 1, 1);
    m_countCaption = namedLabel(QStringLiteral("Label2"), QStringLiteral("Data Count"), this);
    inputs->addWidget(m_countCaption, 2, 0);
    inputs->addWidget(m_pointCount, 2, 1);
    inputs->addWidget(namedLabel(QStringLiteral("Label3"), QStringLiteral("Range: 1 to 5000"),
                                 this),
                      3, 1);

    auto *kind = new QGroupBox(QStringLiteral("Type"), this);
    kind->setObjectName(QStringLiteral("Frame_kind"));
    // The three buttons share the group box as parent, which is what makes them exclude each
    // other.
    m_linear = new QRadioButton(QStringLiteral("Linear"), kind);
    m_linear->setObjectName(QStringLiteral("Opt_kind(0)"));
    m_log = new QRadioButton(QStringLiteral("Log"), kind);
    m_log->setObjectName(QStringLiteral("Opt_kind(1)"));
    m_adaptive = new QRadioButton(QStringLiteral("Adaptive"), kind);
    m_adaptive->setObjectName(QStringLiteral("Opt_kind(2)"));
    m_adaptive->setToolTip(
        QStringLiteral("Measure the band where the curve bends: at most the "
                       "count of points, fewer once the curve is known"));
    auto *kindLayout = new QHBoxLayout(kind);
    kindLayout->addWidget(m_linear);
    kindLayout->addWidget(m_log);
    kindLayout->addWidget(m_adaptive);
    m_linear->setChecked(true);
    // toggled fires on selection and on deselection, so this one handler also restores the plain
    // caption when another type is picked.
    connect(m_adaptive, &QRadioButton::toggled, this, [this](bool adaptive) {
        m_countCaption->setText(adaptive ? QStringLiteral("At most N points")
                                         : QStringLiteral("Data Count"));
    });

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("cmd_set"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmd_cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancel);
    // Says why OK is unavailable: the list may not change under a running sweep.
    m_runningNote =
        namedLabel(QStringLiteral("Lbl_RunningNote"),
                   QStringLiteral("OK is unavailable while a measurement is running."), this);
    m_runningNote->setWordWrap(true);
    m_runningNote->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(kind);
    layout->addWidget(m_runningNote);
    layout->addLayout(buttons);
    // Keeps the window at its layout's size hint, so it grows and shrinks as the running note or
    // the Adaptive button appears or goes.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_okButton, &QPushButton::clicked, this, &AutoSetupDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void AutoSetupDialog::load()
{
    if (!m_sweepWindow)
        return;
    const SweepMode mode = m_sweepWindow->getNowMode();
    const SweepLimits limits{m_sweepWindow->getMinValue(), m_sweepWindow->getMaxValue()};
    const AutoSetup::Inputs shown =
        AutoSetup::clampToLimits(fromStore(m_ctx.store->getSweepAuto(mode)), limits);
    m_startValue->setText(generalNumberText(shown.start));
    m_endValue->setText(generalNumberText(shown.end));
    m_pointCount->setText(generalNumberText(shown.count));
    (shown.logarithmic ? m_log : m_linear)->setChecked(true);
    // A band is measured in frequency only, so other modes do not offer the button.
    m_adaptive->setVisible(mode == SweepMode::Frequency);
}

// Escape is Cancel, as in every dialog.
void AutoSetupDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AutoSetupDialog::showForm()
{
    // Loading comes first because it can hide the Adaptive button and so change the size; centring
    // then needs the final size.
    load();
    adjustSize();
    centreOnScreen(*this);
    show();
    raise();
    activateWindow();
}

// OK, first step: the instrument's present settings and the setting ceiling for the sweep
// window's mode and upper limit.
void AutoSetupDialog::okClicked()
{
    if (m_sweepWindow)
        querySettings(m_ctx, m_okButton, [this] { settingsQueried(); });
}

// OK with the instrument's present settings in the context.
void AutoSetupDialog::settingsQueried()
{
    if (!m_sweepWindow)
        return;
    if (m_sweepWindow->isRunning()) { // a run started while the settings were queried
        showRunningState(true);
        return;
    }
    // Read again instead of kept from load(), because the sweep window may have been switched to
    // another mode since the dialog opened.
    const SweepMode mode = m_sweepWindow->getNowMode();
    const SweepLimits limits{m_sweepWindow->getMinValue(), m_sweepWindow->getMaxValue()};
    m_ctx.settingCeiling = settingCeiling(m_ctx.modelIndex, mode, limits.max, m_ctx.settings);

    // Adaptive can still be checked, though no longer valid, if the mode changed after loading;
    // the mode test keeps a band from reaching another kind of sweep.
    const bool adaptive = m_adaptive->isChecked() && mode == SweepMode::Frequency;
    // An adaptive band is checked as a logarithmic sweep, against the ceiling just computed.
    const AutoSetup::Check check =
        AutoSetup::checkInputs(m_startValue->text(), m_endValue->text(), m_pointCount->text(),
                               m_log->isChecked() || adaptive, limits, m_ctx.settingCeiling);
    if (!check.ok()) {
        Dialogs::message(this, QString::fromLatin1(Msg::AppTitle), check.message,
                         Dialogs::Icon::Exclamation);
        // Any fault not tied to the start or the end leads to the count box.
        QLineEdit *box = check.field == AutoSetup::Field::Start ? m_startValue
                         : check.field == AutoSetup::Field::End ? m_endValue
                                                                : m_pointCount;
        box->setFocus();
        box->selectAll();
        return;
    }

    if (adaptive) {
        // After a refusal the dialog stays open with the inputs in place for correction.
        if (takeAdaptive(check.inputs))
            close();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList values = AutoSetup::generate(check.inputs, mode, m_ctx.modelIndex);
    // One append of all values gives the same list as one append per value.
    m_sweepWindow->clearTextBox();
    // setDataFromAuto() appends to the present text and adds the last line break itself, so 10, 20
    // and 30 go over as "10", "20", "30" with breaks only between them. Without the clearing
    // before it they would follow the old list. An adaptive band set earlier is dropped at the
    // next start, because the list is then no longer empty.
    m_sweepWindow->setDataFromAuto(values.join(QStringLiteral("\r\n")));
    // The inputs open the mode's next Auto Setup.
    m_ctx.store->saveSweepAuto(mode, {check.inputs.start, check.inputs.end, check.inputs.count,
                                      check.inputs.logarithmic});
    m_ctx.store->sync();
    QApplication::restoreOverrideCursor();
    close();
}

// Adaptive: the band goes to the sweep window, which measures it on its next start. False
// after saying what is wrong with the band or the count.
bool AutoSetupDialog::takeAdaptive(const AutoSetup::Inputs &inputs)
{
    // Returns false so that each failed test can report, mark its box and leave in one statement.
    const auto refuse = [this](const QString &message, QLineEdit *box) {
        Dialogs::message(this, QString::fromLatin1(Msg::AppTitle), message,
                         Dialogs::Icon::Exclamation);
        box->setFocus();
        box->selectAll();
        return false;
    };
    // Equal values are refused too: 1000 to 1000 leaves no band to measure.
    if (inputs.start >= inputs.end)
        return refuse(QStringLiteral("An adaptive sweep needs a starting value below the ending "
                                     "value."),
                      m_endValue);
    // A count of 1 lies within the range shown in the dialog but is refused here; 2 is the
    // smallest accepted.
    if (inputs.count < 2)
        return refuse(QStringLiteral("An adaptive sweep takes at most 2 to 5000 points."),
                      m_pointCount);
    // This also empties the list, and the band depends on that: text found in the list at the
    // start turns the run back into a list sweep. The count becomes the band's upper limit of
    // points.
    m_sweepWindow->setAdaptiveBand({inputs.start, inputs.end, inputs.count});
    // The stored inputs carry no adaptive mark, so the band is saved as logarithmic and the next
    // Auto Setup for frequency opens with Log selected.
    m_ctx.store->saveSweepAuto(SweepMode::Frequency,
                               {inputs.start, inputs.end, inputs.count, true});
    m_ctx.store->sync();
    return true;
}
