/*
 * Lets the operator acquire single rows of measured values, one per press of a button or of Enter.
 * The settings panel comes first; OK opens the destination, by way of a background start of the
 * spreadsheet program when the destination needs one, and the acquisition panel then takes its
 * place. Each row is a job on the instrument thread whose outcome comes back through the reporter
 * to rowDone, which counts the rows and enables the buttons again. Jobs share the acquisition and
 * the stop token with the window through shared pointers, so they stay valid if it closes first.
 * The unload step stops a waiting acquisition, queues the closing job and stores the choices, once
 * per window.
 */
#include "gui/single/SingleWindow.h"

#include "core/instrument/RunEndText.h"

#include "core/Messages.h"
#include "core/models/MeterModel.h"
#include "core/output/Destinations.h"
#include "core/single/SingleAcquisition.h"
#include "gui/app/AppContext.h"
#include "gui/app/ChildWindow.h"
#include "gui/app/DefaultButton.h"
#include "gui/app/Dialogs.h"
#include "gui/app/NamedWidget.h"
#include "gui/app/RunJob.h"
#include "gui/app/RunNoteBox.h"
#include "gui/app/RunReporter.h"
#include "gui/app/SpreadsheetStarts.h"
#include "gui/app/Twips.h"
#include "gui/app/WindowRunDescription.h"
#include "sheet/CursorSheetOutput.h"
#include "sheet/SpreadsheetProgram.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// A twip is 1/1440 inch, so this is about 4.1 inches, or 393 pixels at 96 dots per inch. The
// constructor uses it as a minimum: a wider settings panel wins.
constexpr int ValueWindowWidthTwips = 5895; // the measured-value window's design width

QGroupBox *namedFrame(const QString &name, const QString &title, QWidget *parent)
{
    return namedWidget<QGroupBox>(name, title, parent);
}

QPushButton *namedButton(const QString &name, const QString &caption, QWidget *parent)
{
    return namedWidget<QPushButton>(name, caption, parent);
}

} // namespace

SingleWindow::SingleWindow(AppContext &ctx, QWidget *parent)
    : ChildWindow(parent),
      m_ctx(ctx),
      m_acquisition(std::make_shared<SingleAcquisition>()),
      m_stop(std::make_shared<StopToken>())
{
    setObjectName(QStringLiteral("Frm_Single"));
    setWindowTitle(QStringLiteral("Acquire by pressing Enter"));
    // Closing deletes the object, and the destructor then calls unload again; m_unloaded turns
    // that second call into a no-op.
    setAttribute(Qt::WA_DeleteOnClose);

    // Both panels in the same place at the top left; one is shown at a time.
    m_settingsPanel = buildSettingsPanel();
    m_acquisitionPanel = buildAcquisitionPanel();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_settingsPanel);
    layout->addWidget(m_acquisitionPanel);
    m_acquisitionPanel->hide();
    // The fixed size comes from the settings panel alone, so the acquisition panel has to fit into
    // the same area. The size is set before placement is requested below, so whoever places the
    // window sees its final dimensions.
    const QSize panelSize = m_settingsPanel->sizeHint();
    setFixedSize(std::max(Twips::toPixelsX(ValueWindowWidthTwips, Twips::screenOf(this)),
                          panelSize.width()),
                 panelSize.height());

    // Paired with the setBusy(false) at the end of unload.
    m_ctx.windows.setBusy(WindowTable::SingleWindow, true);
    emit m_ctx.childWindowPlacementRequested(this);
    loadInputs();

    m_reporter = RunReporter::create();
    // The lambda needs only the context, but the connection names this window as receiver, so
    // values stop being forwarded once the window is destroyed.
    AppContext *context = &m_ctx;
    connect(m_reporter.get(), &RunReporter::valueChanged, this,
            [context](int row, const ShownValue &value) {
                emit context->valueChanged(row, value);
            });
    connect(m_reporter.get(), &RunReporter::finished, this, &SingleWindow::rowDone);
}

SingleWindow::~SingleWindow()
{
    unload(); // closed along with the main window without a close event
}

// The controls write their state into m_flagOutputMethod, m_triggerMode and m_monitorOn, and the
// later steps read these members instead of the widgets. The panel must exist before loadInputs
// runs, because that sets the controls built here.
QWidget *SingleWindow::buildSettingsPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Picture1(0)"));

    auto *destination =
        namedFrame(QStringLiteral("Frame1(0)"), QStringLiteral("Data Destination"), panel);
    m_fileName = new QLineEdit(destination);
    m_fileName->setObjectName(QStringLiteral("Txt_File"));
    m_fileName->setReadOnly(true);
    m_fileButton =
        namedButton(QStringLiteral("Cmd_File"), QStringLiteral("File Name..."), destination);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(m_fileButton);
    auto *destinationLayout = new QVBoxLayout(destination);
    for (const Destination &row : destinations()) {
        if (row.singleStored < 0)
            continue; // not offered for single acquisitions
        // The table's stored number, not the loop position, names the button and goes to the
        // handler, so skipped rows do not shift the others. A row with singleStored 2 becomes
        // OpnMethod(2) and passes 2, however many rows were skipped before it.
        const int stored = row.singleStored;
        auto *button = new QRadioButton(row.needsSpreadsheet ? SpreadsheetProgram::name()
                                                             : QString::fromLatin1(row.caption),
                                        destination);
        button->setObjectName(QStringLiteral("OpnMethod(%1)").arg(stored));
        destinationLayout->addWidget(button);
        // The clicked signal comes from the operator only; setChecked does not emit it. That is
        // why loadInputs calls destinationClicked itself.
        connect(button, &QRadioButton::clicked, this,
                [this, stored] { destinationClicked(stored); });
        m_destinationOptions.emplace_back(row.id, button);
    }
    destinationLayout->addLayout(fileRow);
    connect(m_fileButton, &QPushButton::clicked, this, &SingleWindow::fileClicked);

    auto *trigger = namedFrame(QStringLiteral("Frame1(2)"),
                               QStringLiteral("LCR Meter Trigger Settings"), panel);
    auto *triggerLayout = new QHBoxLayout(trigger);
    const QStringList triggerCaptions{QStringLiteral("Int (Internal Trigger)"),
                                      QStringLiteral("Ext (External Trigger)")};
    for (int i : {0, 1}) {
        auto *button = new QRadioButton(triggerCaptions.at(i), trigger);
        button->setObjectName(QStringLiteral("OpnTrig(%1)").arg(i));
        triggerLayout->addWidget(button);
        // A change of choice emits toggled twice, once for the button going off and once for the
        // one going on; only the latter stores its index. Unlike clicked, toggled also follows
        // setChecked, so loading the stored choice sets m_triggerMode too.
        connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                m_triggerMode = i;
        });
        m_triggerOptions[size_t(i)] = button;
    }

    auto *monitor = namedFrame(QStringLiteral("Frame1(1)"),
                               QStringLiteral("Voltage/Current Monitor Values"), panel);
    m_monitorValues =
        new QCheckBox(QStringLiteral("Also Acquire Voltage/Current Monitor Values"), monitor);
    m_monitorValues->setObjectName(QStringLiteral("Chk_Moni"));
    connect(m_monitorValues, &QCheckBox::toggled, this,
            [this](bool on) { m_monitorOn = on ? 1 : 0; });
    auto *monitorLayout = new QVBoxLayout(monitor);
    monitorLayout->addWidget(m_monitorValues);
    m_note = new RunNoteBox(panel);

    m_okButton = namedButton(QStringLiteral("Cmd_Ok"), QStringLiteral("OK"), panel);
    auto *cancel = namedButton(QStringLiteral("Cmd_Cancel"), QStringLiteral("Cancel"), panel);
    connect(m_okButton, &QPushButton::clicked, this, &SingleWindow::okClicked);
    connect(cancel, &QPushButton::clicked, this, &SingleWindow::closeClicked);
    m_sheetStarting =
        namedLabel(QStringLiteral("Lbl_Starting"), SpreadsheetProgram::startingMessage(), panel);
    m_sheetStarting->hide();
    // The signal belongs to the context, not to this window. A disabled OK button shows that this
    // window is itself waiting for the spreadsheet, so the text stays hidden during a start
    // requested elsewhere.
    connect(&m_ctx, &AppContext::spreadsheetStarting, this, [this](bool starting) {
        m_sheetStarting->setVisible(starting && !m_okButton->isEnabled());
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_sheetStarting);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(destination);
    layout->addWidget(trigger);
    layout->addWidget(monitor);
    layout->addWidget(m_note);
    layout->addLayout(buttons);
    return panel;
}

QWidget *SingleWindow::buildAcquisitionPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Picture1(1)"));
    auto *title =
        new QLabel(QStringLiteral("Clicking this button acquires data from the LCR meter"), panel);
    title->setObjectName(QStringLiteral("Lbl_Title"));
    title->setWordWrap(true);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    title->setPalette(palette);

    m_acquireButton =
        namedButton(QStringLiteral("Cmd_Trig"), QStringLiteral("Acquire Data"), panel);
    m_acquireButton->setDefault(true);
    m_closeButton = namedButton(QStringLiteral("Cmd_End"), QStringLiteral("Close"), panel);
    connect(m_acquireButton, &QPushButton::clicked, this, &SingleWindow::acquireClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &SingleWindow::closeClicked);

    m_rowsAcquired = namedLabel(QStringLiteral("Lbl_Rows"), QString(), panel);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_acquireButton);
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(title);
    layout->addLayout(buttons);
    layout->addWidget(m_rowsAcquired);
    layout->addStretch();
    return panel;
}

// Selecting the stored choices runs their click handling, so the fields and the enabled
// state of the file controls follow.
void SingleWindow::loadInputs()
{
    const ConfigStore &store = *m_ctx.store;
    const DataDestination chosen =
        fromSingleStored(store.getSingleMeasMethod(), DataDestination::TextFile);
    for (const auto &[id, button] : m_destinationOptions)
        if (id == chosen)
            button->setChecked(true);
    // Called directly because setChecked above emits no clicked signal. It passes the number from
    // the destination table, not the raw stored value, so m_flagOutputMethod agrees with the
    // chosen row.
    destinationClicked(destinationOf(chosen).singleStored);
    // Any stored value other than 0 selects the external trigger. A stored 5 checks button 1,
    // whose toggled handler sets m_triggerMode to 1, and unload then writes back 1.
    m_triggerOptions[store.getSingleMeasTrigger() != 0 ? 1 : 0]->setChecked(true);
    m_fileName->setText(store.getSingleMeasFile());
    // Assigned before the box is set, because setChecked(false) on a box that is already clear
    // emits nothing and the member would not be loaded. A stored 2 checks the box, and its handler
    // then reduces the member to 1.
    m_monitorOn = store.getSingleMeasMonitor();
    m_monitorValues->setChecked(m_monitorOn != 0);
    m_note->setNote(store.getSingleMeasNote());
}

void SingleWindow::destinationClicked(int stored)
{
    // Must come first: destination() on the next line derives its answer from this member.
    m_flagOutputMethod = stored;
    const bool toFile = destinationOf(destination()).writesFile;
    m_fileName->setEnabled(toFile);
    m_fileButton->setEnabled(toFile);
}

void SingleWindow::fileClicked()
{
    // Rows are appended to the chosen file, which may be a new one.
    Dialogs::FileRequest request;
    request.filter = QString::fromLatin1(Dialogs::ResultFileFilter);
    request.mayCreate = true;
    // An empty answer keeps the file name already shown.
    const QString path = Dialogs::askFileName(this, request);
    if (!path.isEmpty())
        m_fileName->setText(path);
}

DataDestination SingleWindow::destination() const
{
    return fromSingleStored(m_flagOutputMethod, DataDestination::TextFile);
}

void SingleWindow::okClicked()
{
    // reachWorksheet calls startAcquiring itself once the workbook is ready, so the two branches
    // must stay exclusive or the destination would be opened twice.
    if (needsSpreadsheet(destination()))
        reachWorksheet();
    else
        startAcquiring();
}

// EnsureWorkbook away from the window thread: starting the spreadsheet program takes seconds,
// and meanwhile the window stays responsive (OK waits for the answer, Cancel still closes).
void SingleWindow::reachWorksheet()
{
    const QString title = QString::fromLatin1(Msg::AppTitle);
    if (!m_ctx.sheetThread) {
        Dialogs::message(this, title, SpreadsheetProgram::notFoundMessage(),
                         Dialogs::Icon::Exclamation);
        return;
    }
    // Created on the first attempt and kept, so pressing OK again after a failure reuses the same
    // object with its callbacks already installed.
    if (!m_worksheet) {
        m_worksheet = std::make_shared<CursorSheetOutput>(*m_ctx.sheetThread);
        m_worksheet->setProgramStarted(refocusMainWhenStarted(m_ctx));
        // The office or the workbook went away: said at once, under the status bar and in a
        // message box; the acquisitions go on into the recovery file.
        QPointer<SingleWindow> window(this);
        // The callback may run when the window is gone, hence the guarded pointers. The report is
        // queued to the context's thread because message boxes belong to the window thread, and
        // the window is tested only there: if it has closed, the status report still goes out and
        // only the box is dropped.
        QPointer<AppContext> context(&m_ctx);
        m_worksheet->setSheetLost([window, context](const QString &message) {
            QMetaObject::invokeMethod(
                context,
                [window, context, message] {
                    emit context->sheetLost(message);
                    if (window)
                        Dialogs::message(window, QString::fromLatin1(Msg::AppTitle), message,
                                         Dialogs::Icon::Exclamation);
                },
                Qt::QueuedConnection);
        });
        m_worksheet->setRecoveryLost([context](const QString &message) {
            if (context)
                emit context->recoveryCopyLost(message);
        });
    }
    // Disabled before the start begins, which prevents a second start and also lets the starting
    // text appear.
    m_okButton->setEnabled(false);
    auto *answer = new QFutureWatcher<bool>(this);
    // Connected before setFuture so that a quick finish cannot be missed. The watcher is a child
    // of the window: closing during the start destroys it, and acquiring does not begin
    // afterwards.
    connect(answer, &QFutureWatcher<bool>::finished, this, [this, answer, title] {
        // Deletion waits for the event loop, so the result can still be read below.
        answer->deleteLater();
        m_okButton->setEnabled(true);
        m_sheetStarting->hide();
        if (!answer->result()) {
            Dialogs::message(this, title, SpreadsheetProgram::notFoundMessage(),
                             Dialogs::Icon::Exclamation);
            return;
        }
        startAcquiring();
    });
    // The background task holds its own reference, since the window may close while the program is
    // still starting.
    auto worksheet = m_worksheet;
    answer->setFuture(QtConcurrent::run([worksheet] { return worksheet->ensureWorkbook(); }));
}

// The worksheet is ready (or the file is to be opened): the acquisition panel takes over.
void SingleWindow::startAcquiring()
{
    const QString title = QString::fromLatin1(Msg::AppTitle);
    const QString path = m_fileName->text();
    RunDescription description;
    description.kind = RunKind::Single;
    description.mode = QStringLiteral("single");
    description.parameters = m_ctx.valueRows.captions(m_ctx.selection, m_ctx.modelIndex);
    // Units are added in the order of the captions, so unit k belongs to parameter k.
    for (qsizetype k = 0; k < description.parameters.size(); ++k)
        description.units << m_ctx.valueRows.rowUnit(int(k));
    // Stored before the destination is opened, so the note is kept even if opening fails.
    m_ctx.store->saveSingleMeasNote(m_note->note());
    completeRunDescription(m_ctx, description, destination(), m_note->note());
    m_description = description;
    m_acquisition->setDescription(description);
    // The worksheet pointer is null unless a spreadsheet destination was tried earlier in this
    // window. On failure the settings panel is still showing, and the operator can choose again
    // and press OK.
    const SingleAcquisition::OpenResult opened =
        m_acquisition->open(destination(), path, m_worksheet);
    if (opened != SingleAcquisition::OpenResult::Opened) {
        Dialogs::message(this, title, SingleAcquisition::openFailureMessage(opened, path),
                         Dialogs::Icon::Exclamation);
        return;
    }
    // Configured before the setup job is submitted, so that job finds the trigger mode in place.
    // Only a monitor value of exactly 1 counts as on; loadInputs and the check box reduce other
    // nonzero values to 1.
    m_acquisition->configure(m_triggerMode, m_monitorOn == 1);
    m_settingsPanel->hide();
    m_acquisitionPanel->show();
    m_acquireButton->setFocus();
    auto acquisition = m_acquisition;
    // Without an open channel the job sends nothing.
    m_ctx.instrument->submit([acquisition](InstrumentContext &context) {
        if (context.channel())
            acquisition->sendTriggerSetup(*context.channel());
    });
}

// AcquireRow as a job: Acquire Data and Close stay disabled until the row is done.
void SingleWindow::acquireClicked()
{
    if (!m_acquireButton->isEnabled())
        return;
    m_acquireButton->setEnabled(false);
    m_closeButton->setEnabled(false);
    QStringList captions;
    // Captions are limited to the rows that exist: with 6 values and 4 rows, captions 0 to 3 are
    // taken. They are collected here and copied into the job, so the instrument thread does not
    // read the context's value rows.
    const int count = std::min(valueCount(m_ctx.selection, m_ctx.modelIndex), int(ValueRows::Rows));
    for (int j = 0; j < count; ++j)
        captions << m_ctx.valueRows.caption(j);

    auto acquisition = m_acquisition;
    auto stop = m_stop;
    submitRun(*m_ctx.instrument, m_reporter,
              [acquisition, stop, captions](LineChannel &channel, RunObserver &observer) {
                  return acquisition->acquireRow(channel, captions, observer, stop.get());
              },
              {});
}

void SingleWindow::rowDone(const RunOutcome &outcome)
{
    // A link failure is passed to the context. The early return leaves both buttons disabled and
    // the count unchanged, so no further row can be started from here.
    if (outcome.end == RunEnd::LinkFailure) {
        emit m_ctx.linkFailed(linkFailureText(outcome));
        return;
    }
    if (outcome.end == RunEnd::FileError) {
        // The cursor on another run's sheet: said why, after the program's own text.
        const QString refusal = m_worksheet ? m_worksheet->takeRefusal() : QString();
        Dialogs::message(this, QString::fromLatin1(Msg::AppTitle),
                         refusal.isEmpty() ? QString::fromLatin1(Msg::NotWrittenError)
                                           : QString::fromLatin1(Msg::NotWrittenError) +
                                                 QStringLiteral("\r\n") + refusal,
                         Dialogs::Icon::Exclamation);
    } else if (outcome.end == RunEnd::SpreadsheetNotFound) {
        Dialogs::message(this, QString::fromLatin1(Msg::AppTitle),
                         SpreadsheetProgram::notFoundMessage(), Dialogs::Icon::Exclamation);
    }
    // Rows written are added after a file error too, so the label shows what was really stored:
    // after 3 good rows, a failure that wrote none leaves it at 3.
    m_rowCount += outcome.rowsWritten;
    m_rowsAcquired->setText(QStringLiteral("Rows acquired: %1").arg(m_rowCount));
    // Enabled only after any message box has been answered, so no new row starts behind it. The
    // focus call must follow, because a disabled button cannot take the focus.
    m_acquireButton->setEnabled(true);
    m_closeButton->setEnabled(true);
    m_acquireButton->setFocus();
}

void SingleWindow::closeClicked() { closeChildWindow(this); }

// Unload, however the window closes: "TRIG INT", the file closed, the choices stored.
void SingleWindow::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Requested before the closing job is submitted, since that job needs the instrument thread
    // that a waiting acquisition occupies.
    m_stop->request(); // an acquisition still waiting on a silent instrument is given up
    auto acquisition = m_acquisition;
    m_ctx.instrument->submit(
        [acquisition](InstrumentContext &context) { acquisition->closeDown(context.channel()); });
    // Choices are stored on Cancel as well as after a run. Reading the fields is still possible
    // when the destructor calls this, because child widgets are deleted later, by the base class.
    ConfigStore &store = *m_ctx.store;
    store.saveSingleMeasFile(m_fileName->text());
    store.saveSingleMeasMethod(m_flagOutputMethod);
    store.saveSingleMeasTrigger(m_triggerMode);
    store.saveSingleMeasMonitor(m_monitorOn);
    store.saveSingleMeasNote(m_note->note());
    store.sync();
    m_ctx.windows.setBusy(WindowTable::SingleWindow, false);
}

void SingleWindow::keyPressEvent(QKeyEvent *event)
{
    if (pressDefaultButton(this, event))
        return;
    // Enter while the previous row is still being acquired is refused audibly, never lost
    // without a sound.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // With the settings panel showing, Enter is not refused here and goes on to the base handling.
    if (enter && m_acquisitionPanel->isVisible() && !m_acquireButton->isEnabled()) {
        QApplication::beep();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
