/*
 * Shows the instrument's present test conditions in a modeless dialog and refreshes them by a
 * query on the instrument thread. Opening the window leads from showEvent to reNew, which queries
 * into a copy of the shared settings and posts the outcome back; only a query that ends in
 * ReadStatus::Line replaces the shared settings and then the label texts. Double clicks on two
 * captions come in through eventFilter and open the quick-set dialogs, unless a measurement is
 * running. The context must outlive this window and its queued jobs, as both refer to it directly.
 */
#include "gui/settings/SetValueWindow.h"

#include "core/Messages.h"
#include "gui/app/AppContext.h"
#include "gui/app/CentreOnScreen.h"
#include "gui/app/Dialogs.h"
#include "gui/app/SettingsQuery.h"
#include "gui/settings/FreqSetDialog.h"
#include "gui/settings/LevelSetDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int ValueMinimumWidth = 160; // values change length; keep the window steady

} // namespace

SetValueWindow::SetValueWindow(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Frm_Setvalue"));
    setWindowTitle(QStringLiteral("Instrument Setting Values"));
    // CustomizeWindowHint with only the title hint leaves the frame without a close box, so the
    // Close button is the visible way out. Escape still closes the window, as in every QDialog
    // that does not override it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *grid = new QGridLayout;
    // One line: the caption on the left, the value on the right. Returns the value label.
    const auto addLine = [this, grid](int line, const char *caption, const char *valueName,
                                      QLabel **captionLabel = nullptr) {
        auto *label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QStringLiteral("Label%1").arg(line + 1));
        auto *value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(valueName));
        value->setMinimumWidth(ValueMinimumWidth);
        grid->addWidget(label, line, 0);
        grid->addWidget(value, line, 1);
        if (captionLabel)
            *captionLabel = label;
        return value;
    };
    m_freq = addLine(0, "Freq", "Lbl_Freq", &m_freqCaption);
    m_level = addLine(1, "Level", "Lbl_Level", &m_levelCaption);
    m_limit = addLine(2, "Lim", "Lbl_Lim");
    m_range = addLine(3, "Range", "Lbl_Range");
    m_open = addLine(4, "Open", "Lbl_Open");
    m_short = addLine(5, "Short", "Lbl_Short");
    m_delay = addLine(6, "Delay", "Lbl_Delay");
    m_averaging = addLine(7, "Avg", "Lbl_Ave");
    m_speed = addLine(8, "Speed", "Lbl_Speed");
    // A QLabel has no double-click signal, so the events of these two captions are routed through
    // eventFilter.
    m_freqCaption->installEventFilter(this);
    m_levelCaption->installEventFilter(this);

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Cmd_Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // A query waits for the line while a run or another action has it.
    m_waiting = new QLabel(QStringLiteral("Waiting for the instrument..."), this);
    m_waiting->setObjectName(QStringLiteral("Lbl_Waiting"));
    m_waiting->setVisible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_waiting);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog is held at its layout's size hint: it follows longer values and the waiting line,
    // and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SetValueWindow::reNew()
{
    // The job works on a copy; the window thread takes the answers back.
    InstrumentThread *thread = m_ctx.instrument;
    AppContext *ctx = &m_ctx;
    // The window may be deleted before the answer arrives. The guarded pointer is then null and
    // only the label work is skipped; the settings are still stored through ctx.
    QPointer<SetValueWindow> self(this);
    // Copied here on the window thread, so that the job does not read the shared context from the
    // instrument thread.
    const InstrumentSettings previous = m_ctx.settings;
    const ModelIndex modelIndex = m_ctx.modelIndex;
    const ReadLimits limits{settingsQueryTimeoutMs(), {}};
    m_waiting->setVisible(true);
    // A short job: during a run it goes between two measurements instead of after the run.
    thread->submitShort([=](InstrumentContext &c) {
        LineChannel *channel = c.channel();
        InstrumentSettings settings = previous;
        // Without a channel the outcome is Aborted, which falls through to the silent return below
        // and leaves settings and labels as they were.
        const ReadStatus status =
            channel ? settings.query(*channel, modelIndex, limits) : ReadStatus::Aborted;
        InstrumentThread::post(thread, [=] {
            // Done ahead of the early returns, so the waiting line disappears on failure and
            // timeout too.
            if (self)
                self->m_waiting->setVisible(false);
            if (status == ReadStatus::Failed) {
                // Sent even when this window is gone: the main window answers it by ending the
                // program.
                emit ctx->linkFailed(QString::fromLatin1(Msg::InputError));
                return;
            }
            if (status == ReadStatus::TimedOut) { // the labels keep the previous values
                if (self)
                    showNoResponse(self);
                return;
            }
            if (status != ReadStatus::Line)
                return;
            // Must come before showValues, which reads the shared settings and not the job's copy.
            ctx->settings = settings;
            if (self)
                self->showValues();
        });
    });
}

void SetValueWindow::showValues()
{
    const InstrumentSettings &s = m_ctx.settings;
    m_freq->setText(s.freqText);
    m_level->setText(s.levelDisplay());
    m_limit->setText(s.limDisplay());
    m_range->setText(s.rangeDisplay());
    m_open->setText(s.openState);
    m_short->setText(s.shortState);
    m_delay->setText(s.delayText);
    m_averaging->setText(s.aveText);
    m_speed->setText(s.speedText);
}

// Calling show() on a window already visible sends no show event, so choosing the menu entry again
// only raises it without a new query. Until the answer comes, the labels hold their earlier texts,
// or nothing at the first opening.
void SetValueWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) // restored from the task bar: not an opening
        return;
    centreOnScreen(*this);
    reNew();
}

bool SetValueWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_freqCaption) {
            openFreqDialog();
            // True consumes the double click; other events go on to the base class.
            return true;
        }
        if (watched == m_levelCaption) {
            openLevelDialog();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool SetValueWindow::refuseWhileMeasuring(QWidget *parent, const QString &title,
                                          const QString &what) const
{
    if (!m_ctx.windows.isMeasuring())
        return false;
    // Nothing is kept for later, so the operator must repeat a refused setting. The single arg
    // call fills both places: "level" gives "the level was not set" and "set the level when it has
    // ended".
    Dialogs::message(parent, title,
                     QStringLiteral("A measurement is running: the %1 was not set.\r\nThe run "
                                    "sets the instrument itself; set the %1 when it has ended.")
                         .arg(what),
                     Dialogs::Icon::Exclamation);
    return true;
}

// One dialog of each kind at a time: a second double click brings the open one forward.
void SetValueWindow::openFreqDialog()
{
    // Tested before the dialog pointer, so during a run a dialog already open is not brought
    // forward either.
    if (refuseWhileMeasuring(this, QStringLiteral("Frequency Settings"),
                             QStringLiteral("frequency")))
        return;
    // The pointer is null before the first use and again after the dialog is deleted; both cases
    // build a new one.
    if (!m_freqDialog)
        m_freqDialog = new FreqSetDialog(m_ctx, *this);
    m_freqDialog->show();
    m_freqDialog->raise();
    m_freqDialog->activateWindow();
}

void SetValueWindow::openLevelDialog()
{
    if (refuseWhileMeasuring(this, QStringLiteral("Level Settings"), QStringLiteral("level")))
        return;
    if (!m_levelDialog)
        m_levelDialog = new LevelSetDialog(m_ctx, *this);
    m_levelDialog->show();
    m_levelDialog->raise();
    m_levelDialog->activateWindow();
}
