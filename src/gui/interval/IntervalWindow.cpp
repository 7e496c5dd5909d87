#include "gui/interval/IntervalWindow.h"

#include "core/Messages.h"
#include "core/interval/IntervalInputs.h"
#include "core/interval/IntervalRun.h"
#include "core/output/TextResultFile.h"
#include "core/params/NumberText.h"
#include "gui/app/AppContext.h"
#include "gui/app/ChildWindow.h"
#include "gui/app/DefaultButton.h"
#include "gui/app/Dialogs.h"
#include "gui/app/KeyFilter.h"
#include "gui/app/NamedWidget.h"
#include "gui/app/ProgressText.h"
#include "gui/app/RunReporter.h"
#include "gui/app/SettingsQuery.h"
#include "sheet/IntervalChart.h"
#include "sheet/SheetRunOutput.h"
#include "sheet/SpreadsheetProgram.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

IntervalWindow::IntervalWindow(AppContext &ctx, QWidget *parent)
    : QWidget(parent),
      m_ctx(ctx),
      m_run(ctx, this, [this](bool running) { showRunningState(running); })
{
    setObjectName(QStringLiteral("Frm_Time"));
    setWindowTitle(QStringLiteral("Interval Measurement"));
    setAttribute(Qt::WA_DeleteOnClose);
    // While running every input is disabled: a click anywhere in the window still gives it
    // the keyboard, so that Enter reaches the default button, Stop.
    setFocusPolicy(Qt::StrongFocus);
    buildControls();
    RunReporter &reporter = m_run.reporter();
    connect(&reporter, &RunReporter::measurementNumberChanged, this, &IntervalWindow::showNowCount);
    connect(&reporter, &RunReporter::nextMeasurementInChanged, this, [this](int secondsLeft) {
        m_nextIn = secondsLeft;
        showTiming();
    });
    m_clockTick.setInterval(1000);
    connect(&m_clockTick, &QTimer::timeout, this, &IntervalWindow::showTiming);
    connect(&reporter, &RunReporter::finished, this, &IntervalWindow::runEnded);

    // Load.
    emit m_ctx.childWindowPlacementRequested(this);
    m_ctx.windows.setBusy(WindowTable::IntervalWindow, true);
    loadInputs();
    showRunningState(false);
}

IntervalWindow::~IntervalWindow()
{
    unload(); // closed along with the main window without a close event
}

void IntervalWindow::buildControls()
{
    m_textTime = new QLineEdit(this);
    m_textTime->setObjectName(QStringLiteral("Text_Time"));
    m_textCount = new QLineEdit(this);
    m_textCount->setObjectName(QStringLiteral("Text_Count"));
    for (QLineEdit *box : {m_textTime, m_textCount}) {
        box->setMaxLength(IntervalInputs::MaxChars);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8);
    }
    // Text_Time: digits and one "."; Text_Count: digits.
    setKeyRule(m_textTime, IntervalInputs::acceptsIntervalKey);
    setKeyRule(m_textCount,
               [](QChar typed, const QString &) { return IntervalInputs::acceptsCountKey(typed); });

    auto *inputs = new QGridLayout;
    inputs->addWidget(namedLabel(QStringLiteral("Label1(0)"),
                                 QStringLiteral("Measurement Interval"), this),
                      0, 0);
    inputs->addWidget(m_textTime, 0, 1);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(1)"), QStringLiteral("(s)"), this), 0, 2);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(2)"), QStringLiteral("Range: 0 to 32000"),
                                 this),
                      0, 3);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(3)"),
                                 QStringLiteral("Number of Measurements"), this),
                      1, 0);
    inputs->addWidget(m_textCount, 1, 1);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(4)"), QStringLiteral("Times"), this), 1, 2);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(6)"), QStringLiteral("Range: 0 to 32000"),
                                 this),
                      1, 3);
    inputs->addWidget(namedLabel(QStringLiteral("Label1(5)"),
                                 QStringLiteral("Zero if not set otherwise"), this),
                      2, 1, 1, 3);

    m_chkMoni = new QCheckBox(QStringLiteral("Also Acquire Voltage/Current Monitor Values"), this);
    m_chkMoni->setObjectName(QStringLiteral("Chk_Moni"));
    m_chkOutSet = new QCheckBox(QStringLiteral("Send Instrument Settings"), this);
    m_chkOutSet->setObjectName(QStringLiteral("Chk_OutSet"));

    auto *frame = new QGroupBox(QStringLiteral("Data Destination"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *frameLayout = new QVBoxLayout(frame);
    const auto option = [&](int index, const QString &caption) {
        auto *button = new QRadioButton(caption, frame);
        button->setObjectName(QStringLiteral("OpnMethod(%1)").arg(index));
        m_opnMethod[size_t(index)] = button;
        frameLayout->addWidget(button);
    };
    // The notes stand below their option's caption.
    const auto note = [&](const QString &name, const QString &text) {
        QLabel *label = namedLabel(name, text, frame);
        label->setContentsMargins(label->fontMetrics().height() + 6, 0, 0, 0);
        return label;
    };
    option(1, SpreadsheetProgram::name());
    frameLayout->addWidget(note(QStringLiteral("Label3"), QStringLiteral("(Create New Sheet)")));
    option(2, SpreadsheetProgram::name());
    frameLayout->addWidget(
        note(QStringLiteral("Label4"), QStringLiteral("(Send to cursor position on Sheet)")));
    option(0, QStringLiteral("Text File (CSV format)"));

    m_nowCount = namedLabel(QStringLiteral("Lbl_NowCount"), QString(), this);
    m_timing = namedLabel(QStringLiteral("Lbl_Timing"), QString(), this);

    const QStringList captions{QStringLiteral("Close"), QStringLiteral("Start Measuring"),
                               QStringLiteral("Stop")};
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_nowCount, 1);
    for (int i : {1, 2, 0}) {
        auto *button = new QPushButton(captions.at(i), this);
        button->setObjectName(QStringLiteral("Cmd(%1)").arg(i));
        m_cmd[size_t(i)] = button;
        buttons->addWidget(button);
    }
    connect(m_cmd[0], &QPushButton::clicked, this, &IntervalWindow::closeClicked);
    connect(m_cmd[1], &QPushButton::clicked, this, &IntervalWindow::startClicked);
    connect(m_cmd[2], &QPushButton::clicked, this, &IntervalWindow::stopClicked);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(m_chkMoni);
    layout->addWidget(m_chkOutSet);
    layout->addWidget(frame);
    layout->addWidget(m_timing);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void IntervalWindow::loadInputs()
{
    const ConfigStore &store = *m_ctx.store;
    m_textCount->setText(QString::number(store.getTimeMeasCount()));
    m_textTime->setText(singleText(store.getTimeMeasInterval()));
    const int method = store.getTimeMeasMethod();
    if (method >= 0 && method <= 2)
        m_opnMethod[size_t(method)]->setChecked(true);
    m_chkMoni->setChecked(store.getTimeMeasMonitor() != 0);
    m_chkOutSet->setChecked(store.getTimeMeasOutputSetup() != 0);
}

void IntervalWindow::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_run.requestStop(); // only the session ending closes a running window
    ConfigStore &store = *m_ctx.store;
    if (checkCount(false))
        store.saveTimeMeasCount(IntervalInputs::countValue(m_textCount->text()));
    if (checkInterval(false))
        store.saveTimeMeasInterval(IntervalInputs::typedInterval(m_textTime->text()));
    store.saveTimeMeasMonitor(m_chkMoni->isChecked() ? 1 : 0);
    store.saveTimeMeasOutputSetup(m_chkOutSet->isChecked() ? 1 : 0);
    if (const int method = selectedMethod(); method >= 0)
        store.saveTimeMeasMethod(method);
    store.sync();
    m_ctx.windows.setBusy(WindowTable::IntervalWindow, false);
}

void IntervalWindow::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
}

void IntervalWindow::keyPressEvent(QKeyEvent *event)
{
    if (!pressDefaultButton(this, event))
        QWidget::keyPressEvent(event);
}

// Start Measuring, first step: the instrument's present settings are queried on every start,
// before the inputs are checked.
void IntervalWindow::startClicked()
{
    if (!m_run.isRunning())
        querySettings(m_ctx, m_cmd[1], [this] { settingsQueried(); });
}

// Start Measuring with the instrument's present settings in the context.
void IntervalWindow::settingsQueried()
{
    if (!checkInterval(true))
        return;
    IntervalRunSetup setup;
    setup.interval = IntervalInputs::intervalValue(m_textTime->text());
    if (!checkCount(true))
        return;
    setup.count = IntervalInputs::countValue(m_textCount->text());

    std::shared_ptr<TextResultFile> file;
    if (m_opnMethod[0]->isChecked()) {
        setup.destination = 0;
        const QString path =
            Dialogs::askFileName(this,
                                 {true, QString(), QString::fromLatin1(Dialogs::ResultFileFilter)});
        if (path.isEmpty())
            return;
        file = std::make_shared<TextResultFile>();
        if (!file->open(path, TextResultFile::OpenMode::Replace))
            return; // no message: the window stays idle
    } else {
        setup.destination = m_opnMethod[1]->isChecked() ? 1 : 2;
    }

    setup.modelIndex = m_ctx.modelIndex;
    setup.monitor = m_chkMoni->isChecked();
    setup.settings = m_chkOutSet->isChecked();
    setup.settingRows = m_ctx.settings.settingRows(); // SetOutputStr
    const int values =
        std::min(valueCount(m_ctx.selection, m_ctx.modelIndex), int(ValueRows::Rows));
    for (int j = 0; j < values; ++j) {
        setup.captions << m_ctx.valueRows.caption(j);
        setup.units << m_ctx.valueRows.rowUnit(j);
    }

    // The worksheet: a new sheet named "time" and SheetNo, which this window never resets, or
    // the cursor; the interval chart at the end with the graph settings as they stand now.
    std::shared_ptr<SheetRunOutput> worksheet;
    if (setup.destination != 0 && m_ctx.sheetThread) {
        SheetRunPlan plan;
        plan.destination = setup.destination;
        plan.sheetBaseName = QStringLiteral("time");
        plan.sheetNo = m_sheetNo;
        plan.buildChart = buildIntervalChart;
        plan.chart.captions = setup.captions;
        plan.chart.units = setup.units;
        plan.chart.options = GraphOptions::load(*m_ctx.store);
        worksheet = std::make_shared<SheetRunOutput>(*m_ctx.sheetThread, plan);
        worksheet->setStallTimeout(m_ctx.sheetStall);
    }

    m_run.setWorksheet(worksheet);
    emit m_ctx.graphRunStarted(&m_run.reporter(), {false, 0, 1, values});
    m_run.start(
        [setup, file, worksheet](LineChannel &channel, StopToken &stop, RunObserver &observer) {
            IntervalRun run(channel, setup, file.get(), stop, observer);
            run.setWorksheet(worksheet.get());
            return run.run();
        },
        [file] {
            if (file)
                file->close();
        });
}

void IntervalWindow::runEnded(const RunOutcome &outcome)
{
    if (m_run.finish(outcome, Msg::SavingFileError))
        m_cmd[1]->setFocus();
}

void IntervalWindow::stopClicked()
{
    m_run.requestStop(); // noticed at the run's next wait
}

void IntervalWindow::closeClicked() { closeChildWindow(this); }

bool IntervalWindow::checkCount(bool report)
{
    if (IntervalInputs::checkCount(m_textCount->text()))
        return true;
    if (report)
        reportOutOfRange(m_textCount);
    return false;
}

bool IntervalWindow::checkInterval(bool report)
{
    if (IntervalInputs::checkInterval(m_textTime->text()))
        return true;
    if (report)
        reportOutOfRange(m_textTime);
    return false;
}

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
    m_cmd[0]->setVisible(!running);
    m_cmd[1]->setVisible(!running);
    m_cmd[2]->setVisible(running);
    m_cmd[1]->setDefault(!running);
    m_cmd[2]->setDefault(running);
    for (QWidget *input : {static_cast<QWidget *>(m_textTime), static_cast<QWidget *>(m_textCount),
                           static_cast<QWidget *>(m_chkMoni), static_cast<QWidget *>(m_chkOutSet)})
        input->setEnabled(!running);
    for (QRadioButton *option : m_opnMethod)
        option->setEnabled(!running);
    if (running) {
        m_runCount = IntervalInputs::countValue(m_textCount->text());
        m_nextIn = -1;
        m_runClock.start();
        m_clockTick.start();
        m_nowCount->clear();
        showTiming();
        // Every input is disabled now: Stop takes the keyboard, so Enter stops the run.
        m_cmd[2]->setFocus();
    } else {
        m_clockTick.stop();
        m_nextIn = -1;
        if (m_runClock.isValid())
            showTiming(); // the run's whole time stays in view
        emit m_ctx.runStatusChanged(QString());
    }
}

// The time the run has taken, and while a measurement interval is waited out, the seconds to
// the next measurement.
void IntervalWindow::showTiming()
{
    QString text = ProgressText::elapsed(m_runClock.elapsed());
    if (m_nextIn >= 0)
        text = ProgressText::nextIn(m_nextIn) + QStringLiteral("   ") + text;
    m_timing->setText(text);
}

int IntervalWindow::selectedMethod() const
{
    for (int i = 0; i < 3; ++i) {
        if (m_opnMethod[size_t(i)]->isChecked())
            return i;
    }
    return -1;
}

// "Measurement n of N" ("Measurement n" until Stop), here and in the status bar.
void IntervalWindow::showNowCount(qint64 number)
{
    const QString text = ProgressText::interval(number, m_runCount);
    m_nowCount->setText(text);
    emit m_ctx.runStatusChanged(windowTitle() + QStringLiteral(": ") + text);
}
