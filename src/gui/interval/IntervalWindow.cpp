/*
 * Lets the operator set up, start and stop an interval run and shows its number and timing. The
 * inputs are loaded from the store on construction and written back once when the window goes. A
 * start passes from the button through a settings query to settingsQueried(), which checks the
 * inputs, gathers the run's setup and hands m_run the work. Progress comes back through the
 * reporter's signals, and the running-state callback swaps the buttons and locks the inputs. The
 * start, tick and end handlers share m_runClock, m_nextIn and m_runEndedMs, from which the timing
 * line is made.
 */
#include "gui/interval/IntervalWindow.h"

#include "core/Messages.h"
#include "core/interval/IntervalInputs.h"
#include "core/interval/IntervalRun.h"
#include "core/models/MeterModel.h"
#include "core/output/TextResultFile.h"
#include "core/params/NumberText.h"
#include "gui/app/AppContext.h"
#include "gui/app/ChildWindow.h"
#include "gui/app/DestinationChooser.h"
#include "gui/app/Dialogs.h"
#include "gui/app/KeyFilter.h"
#include "gui/app/NamedWidget.h"
#include "gui/app/ProgressText.h"
#include "gui/app/RunNoteBox.h"
#include "gui/app/RunReporter.h"
#include "gui/app/RunWorksheet.h"
#include "gui/app/SettingsQuery.h"
#include "gui/app/WindowRunDescription.h"
#include "sheet/RunSheetPlans.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// The callback given to m_run touches the buttons and inputs, so it must not be called before
// buildControls() has created them.
IntervalWindow::IntervalWindow(AppContext &ctx, QWidget *parent)
    : ChildWindow(parent),
      m_ctx(ctx),
      m_run(ctx, this, [this](bool running) { showRunningState(running); })
{
    setObjectName(QStringLiteral("Frm_Time"));
    setWindowTitle(QStringLiteral("Interval Measurement"));
    // Closing destroys the window, so the destructor runs after a close as well; m_unloaded keeps
    // unload() from storing twice.
    setAttribute(Qt::WA_DeleteOnClose);
    // While running every input is disabled: a click anywhere in the window still gives it
    // the keyboard, so that Enter reaches the default button, Stop.
    setFocusPolicy(Qt::StrongFocus);
    buildControls();
    RunReporter &reporter = m_run.reporter();
    connect(&reporter, &RunReporter::measurementNumberChanged, this,
            &IntervalWindow::showMeasurementNumber);
    // The seconds are kept in a member so that a clock tick between two reports can rebuild the
    // whole line with them.
    connect(&reporter, &RunReporter::nextMeasurementInChanged, this, [this](int secondsLeft) {
        m_nextIn = secondsLeft;
        showTiming();
    });
    // The tick only refreshes the elapsed time; showRunningState() starts it with a run.
    m_clockTick.setInterval(1000);
    connect(&m_clockTick, &QTimer::timeout, this, &IntervalWindow::showTiming);
    connect(&reporter, &RunReporter::finished, this, &IntervalWindow::runEnded);

    emit m_ctx.childWindowPlacementRequested(this);
    // Paired with the release at the end of unload().
    m_ctx.windows.setBusy(WindowTable::IntervalWindow, true);
    loadInputs();
    // Brings the buttons into their idle state. The run clock has not been started yet, so no time
    // is shown.
    showRunningState(false);
}

// The child widgets still exist while this body runs, so unload() can read them. The context and
// its store must outlive the window.
IntervalWindow::~IntervalWindow()
{
    unload(); // closed along with the main window without a close event
}

void IntervalWindow::buildControls()
{
    m_interval = new QLineEdit(this);
    m_interval->setObjectName(QStringLiteral("Text_Time"));
    m_count = new QLineEdit(this);
    m_count->setObjectName(QStringLiteral("Text_Count"));
    for (QLineEdit *box : {m_interval, m_count}) {
        box->setMaxLength(IntervalInputs::MaxChars);
        // Eight digits wide, whatever number of characters the box accepts.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8);
    }
    // Text_Time: digits and one "."; Text_Count: digits.
    setKeyRule(m_interval, IntervalInputs::acceptsIntervalKey);
    // The count's rule looks at the typed character alone, so the text already in the box is
    // dropped here.
    setKeyRule(m_count,
               [](QChar typed, const QString &) { return IntervalInputs::acceptsCountKey(typed); });

    auto *inputs = new QGridLayout;
    inputs->addWidget(namedLabel(QStringLiteral("Label1(0)"),
                                 QStringLiteral("Measurement Interval"), this),
                      0, 0);
    inputs->addWidget(m_interval, 0, 1);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(1)"), QStringLiteral("(s)"), this), 0, 2);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(2)"), QStringLiteral("Range: 0 to 32000"),
                                 this),
                      0, 3);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(3)"),
                                 QStringLiteral("Number of Measurements"), this),
                      1, 0);
    inputs->addWidget(m_count, 1, 1);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(4)"), QStringLiteral("Times"), this), 1, 2);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(6)"), QStringLiteral("Range: 0 to 32000"),
                                 this),
                      1, 3);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(5)"),
                                 QStringLiteral("Zero if not set otherwise"), this),
                      2, 1, 1, 3);

    m_monitorValues =
        new QCheckBox(QStringLiteral("Also Acquire Voltage/Current Monitor Values"), this);
    m_monitorValues->setObjectName(QStringLiteral("Chk_Moni"));
    m_sendSettings = new QCheckBox(QStringLiteral("Send Instrument Settings"), this);
    m_sendSettings->setObjectName(QStringLiteral("Chk_OutSet"));

    m_destination = new DestinationChooser(this);
    m_note = new RunNoteBox(this);

    m_measurementNumber = namedLabel(QStringLiteral("Lbl_NowCount"), QString(), this);
    m_timing = namedLabel(QStringLiteral("Lbl_Timing"), QString(), this);

    // Start and Stop share the place left of Close; they are never shown together.
    m_startButton =
        namedWidget<QPushButton>(QStringLiteral("Cmd(1)"), QStringLiteral("Start Measuring"), this);
    m_stopButton = namedWidget<QPushButton>(QStringLiteral("Cmd(2)"), QStringLiteral("Stop"), this);
    m_closeButton =
        namedWidget<QPushButton>(QStringLiteral("Cmd(0)"), QStringLiteral("Close"), this);
    auto *buttons = new QHBoxLayout;
    // The stretch gives the number label the spare width and keeps the buttons at the right.
    buttons->addWidget(m_measurementNumber, 1);
    for (QPushButton *button : {m_startButton, m_stopButton, m_closeButton})
        buttons->addWidget(button);
    connect(m_closeButton, &QPushButton::clicked, this, &IntervalWindow::closeClicked);
    connect(m_startButton, &QPushButton::clicked, this, &IntervalWindow::startClicked);
    connect(m_stopButton, &QPushButton::clicked, this, &IntervalWindow::stopClicked);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(m_monitorValues);
    layout->addWidget(m_sendSettings);
    layout->addWidget(m_destination);
    layout->addWidget(m_note);
    layout->addWidget(m_timing);
    layout->addLayout(buttons);
    // The window follows its layout's size hint, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Stored numbers are shown without a range check; they are checked when a run starts and again
// before they are saved.
void IntervalWindow::loadInputs()
{
    const ConfigStore &store = *m_ctx.store;
    m_count->setText(QString::number(store.getTimeMeasCount()));
    m_interval->setText(singleText(store.getTimeMeasInterval()));
    // A stored choice out of range leaves every option unchosen.
    m_destination->setDestination(store.getTimeMeasMethod());
    m_monitorValues->setChecked(store.getTimeMeasMonitor());
    m_sendSettings->setChecked(store.getTimeMeasOutputSetup());
    m_note->setNote(store.getTimeMeasNote());
}

// Stops a run, stores the inputs and releases the window's busy mark. The flag is set first, so a
// later call returns at once.
void IntervalWindow::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_run.requestStop(); // only the session ending closes a running window
    ConfigStore &store = *m_ctx.store;
    // A number out of range is skipped and the store keeps its earlier one. Passing false holds
    // back the message, which would otherwise interrupt the closing.
    if (checkCount(false))
        store.saveTimeMeasCount(IntervalInputs::countValue(m_count->text()));
    if (checkInterval(false))
        store.saveTimeMeasInterval(IntervalInputs::typedInterval(m_interval->text()));
    store.saveTimeMeasMonitor(m_monitorValues->isChecked());
    store.saveTimeMeasOutputSetup(m_sendSettings->isChecked());
    store.saveTimeMeasNote(m_note->note());
    // With no option chosen there is nothing to save, and the stored choice stays.
    if (const auto destination = m_destination->destination())
        store.saveTimeMeasMethod(*destination);
    store.sync();
    m_ctx.windows.setBusy(WindowTable::IntervalWindow, false);
}

// Start Measuring, first step: the instrument's present settings are queried on every start,
// before the inputs are checked.
void IntervalWindow::startClicked()
{
    // The start continues in the callback: whatever depends on the queried settings belongs in
    // settingsQueried(), not after this call.
    if (!m_run.isRunning())
        querySettings(m_ctx, m_startButton, [this] { settingsQueried(); });
}

// Start Measuring with the instrument's present settings in the context.
void IntervalWindow::settingsQueried()
{
    // The interval is checked before the count, so when both are wrong only the interval is
    // reported, and its box gets the keyboard.
    if (!checkInterval(true))
        return;
    IntervalRunSetup setup;
    setup.interval = IntervalInputs::intervalValue(m_interval->text());
    if (!checkCount(true))
        return;
    setup.count = IntervalInputs::countValue(m_count->text());

    const DataDestination destination = m_destination->destinationForRun();
    setup.destination = destination;
    std::shared_ptr<TextResultFile> file;
    if (destination == DataDestination::TextFile) {
        // Without a file the start is given up here, before the note is stored, the graph is told
        // or the run is started. For other destinations the pointer stays null.
        file = m_destination->askResultFile();
        if (!file)
            return;
    }

    setup.modelIndex = m_ctx.modelIndex;
    setup.monitor = m_monitorValues->isChecked();
    setup.settings = m_sendSettings->isChecked();
    setup.settingRows = m_ctx.settings.settingRows();
    // Capped at the number of value rows, so that no caption or unit is asked for beyond the last
    // row.
    const int values =
        std::min(valueCount(m_ctx.selection, m_ctx.modelIndex), int(ValueRows::Rows));
    // Captions and units are filled in step: entry j of both lists belongs to value row j.
    for (int j = 0; j < values; ++j) {
        setup.captions << m_ctx.valueRows.caption(j);
        setup.units << m_ctx.valueRows.rowUnit(j);
    }

    // The worksheet: a new sheet named "time" and SheetNo, which this window never resets, or
    // the cursor; the interval chart at the end with the graph settings as they stand now.
    SheetRunPlan plan = intervalSheetPlan(setup, m_ctx.store->graphOptions());
    // Must be set before the plan is moved into runWorksheet().
    plan.sheetNo = m_sheetNo;
    const std::shared_ptr<SheetRunOutput> worksheet = runWorksheet(m_ctx, std::move(plan));

    RunDescription description = IntervalRun::describe(setup);
    m_ctx.store->saveTimeMeasNote(m_note->note());
    completeRunDescription(m_ctx, description, destination, m_note->note());
    m_description = description;

    m_run.setWorksheet(worksheet);
    // Sent before start(), so that a receiver can connect to the reporter ahead of the run's first
    // report.
    emit m_ctx.graphRunStarted(&m_run.reporter(), {false, SweepMode::Frequency, 1, values});
    // The work captures copies, not the window, so it reads no widget while running. The recorded
    // handler is fetched here, as the lambda is made, and not inside the run.
    m_run.start(
        [setup, file, worksheet, description,
         onRecorded = m_run.recordedHandler()](LineChannel &channel, StopToken &stop,
                                               RunObserver &observer) {
            // The run takes bare pointers to the file and the worksheet; the captured shared
            // pointers keep both alive while it uses them. The file pointer is null unless the
            // destination is a text file.
            IntervalRun run(channel, setup, file.get(), stop, observer);
            run.setWorksheet(worksheet.get());
            run.setDescription(description);
            run.setRecordedHandler(onRecorded);
            return run.run();
        },
        [file] {
            if (file)
                file->close();
        });
}

void IntervalWindow::runEnded(const RunOutcome &outcome)
{
    // The run's time stops with the run, not when its end message has been read.
    m_clockTick.stop();
    // Freezes the time for showTiming(): a run ended at 65000 ms keeps showing that time however
    // long its message stays open. -1 means there is no frozen time.
    m_runEndedMs = m_runClock.isValid() ? m_runClock.elapsed() : -1;
    m_nextIn = -1;
    showTiming();
    if (m_run.finish(outcome, Msg::SavingFileError))
        m_startButton->setFocus();
}

void IntervalWindow::stopClicked()
{
    m_run.requestStop(); // noticed at the run's next wait
}

void IntervalWindow::closeClicked() { closeChildWindow(this); }

// Used in two ways: a start passes true to have the wrong box reported, unload() passes false to
// test silently.
bool IntervalWindow::checkCount(bool report)
{
    if (IntervalInputs::checkCount(m_count->text()))
        return true;
    if (report)
        reportOutOfRange(m_count);
    return false;
}

bool IntervalWindow::checkInterval(bool report)
{
    if (IntervalInputs::checkInterval(m_interval->text()))
        return true;
    if (report)
        reportOutOfRange(m_interval);
    return false;
}

// The text is left selected, so the next typing replaces the wrong number.
void IntervalWindow::reportOutOfRange(QLineEdit *box)
{
    Dialogs::message(this, QString::fromLatin1(Msg::AppShortTitle),
                     QString::fromLatin1(Msg::NumericalValueOutOfRange));
    box->setFocus();
    box->selectAll();
}

// SetRunning's part in this window: Start and Close while idle, Stop while running; the inputs
// only while idle.
void IntervalWindow::showRunningState(bool running)
{
    m_closeButton->setVisible(!running);
    m_startButton->setVisible(!running);
    m_stopButton->setVisible(running);
    // The default moves with the visible button, so Enter starts an idle window and stops a
    // running one.
    m_startButton->setDefault(!running);
    m_stopButton->setDefault(running);
    // The casts give the list one element type; without them the differing pointer types would not
    // form a list to loop over.
    for (QWidget *input : {static_cast<QWidget *>(m_interval), static_cast<QWidget *>(m_count),
                           static_cast<QWidget *>(m_monitorValues),
                           static_cast<QWidget *>(m_sendSettings), static_cast<QWidget *>(m_note)})
        input->setEnabled(!running);
    m_destination->setOptionsEnabled(!running);
    if (running) {
        // Taken once at the start, while the box is being locked, so every number of this run is
        // shown against the same total.
        m_runCount = IntervalInputs::countValue(m_count->text());
        m_nextIn = -1;
        // Must be cleared before showTiming() below, which would otherwise show the previous run's
        // frozen time.
        m_runEndedMs = -1;
        m_runClock.start();
        m_clockTick.start();
        m_measurementNumber->clear();
        showTiming();
        // Every input is disabled now: Stop takes the keyboard, so Enter stops the run.
        m_stopButton->setFocus();
    } else {
        m_clockTick.stop();
        m_nextIn = -1;
        // False until a first run has started, so a newly opened window shows no time.
        if (m_runClock.isValid())
            showTiming(); // the run's whole time stays in view
        // An empty text clears this window's message from the status bar.
        emit m_ctx.runStatusChanged(QString());
    }
}

// The time the run has taken, and while a measurement interval is waited out, the seconds to
// the next measurement.
void IntervalWindow::showTiming()
{
    // A frozen end time takes precedence over the clock, which is not stopped and goes on counting
    // after the run.
    QString text = ProgressText::elapsed(m_runEndedMs >= 0 ? m_runEndedMs : m_runClock.elapsed());
    // Zero seconds left still counts as waiting and is shown; only a negative value hides this
    // part. With 5 left, the waiting text comes first, then three spaces and the elapsed time.
    if (m_nextIn >= 0)
        text = ProgressText::nextIn(m_nextIn) + QStringLiteral("   ") + text;
    m_timing->setText(text);
}

// "Measurement n of N" ("Measurement n" until Stop), here and in the status bar.
void IntervalWindow::showMeasurementNumber(qint64 number)
{
    const QString text = ProgressText::interval(number, m_runCount);
    m_measurementNumber->setText(text);
    // The status bar gets the window's title in front, as in "Interval Measurement: " and then the
    // number text, while the label here goes without it.
    emit m_ctx.runStatusChanged(windowTitle() + QStringLiteral(": ") + text);
}
