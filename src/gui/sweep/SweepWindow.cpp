#include "gui/sweep/SweepWindow.h"

#include "core/Messages.h"
#include "core/instrument/InstrumentThread.h"
#include "core/instrument/Pacing.h"
#include "core/models/MeterModel.h"
#include "core/output/RunOutputs.h"
#include "core/output/TextResultFile.h"
#include "core/params/NumberText.h"
#include "core/sweep/AutoSetup.h"
#include "core/sweep/SettingListCheck.h"
#include "core/sweep/SettingListFile.h"
#include "core/sweep/SweepFileOrder.h"
#include "core/sweep/SweepModes.h"
#include "core/sweep/SweepOptions.h"
#include "core/sweep/SweepRun.h"
#include "core/sweep/SweepRunSetup.h"
#include "gui/app/AppContext.h"
#include "gui/app/ChildWindow.h"
#include "gui/app/DestinationChooser.h"
#include "gui/app/Dialogs.h"
#include "gui/app/NamedWidget.h"
#include "gui/app/ProgressText.h"
#include "gui/app/RunNoteBox.h"
#include "gui/app/RunReporter.h"
#include "gui/app/RunWorksheet.h"
#include "gui/app/SettingsQuery.h"
#include "gui/app/WindowRunDescription.h"
#include "gui/sweep/AutoSetupDialog.h"
#include "gui/sweep/OptionDialog.h"
#include "gui/sweep/ValidityLine.h"
#include "sheet/FitSheet.h"
#include "sheet/RunSheetPlans.h"
#include "sheet/SheetRunOutput.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel *largeLabel(const QString &name, QWidget *parent)
{
    QLabel *label = namedLabel(name, QString(), parent);
    QFont font = label->font();
    font.setPointSize(14);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString appTitle() { return QString::fromLatin1(Msg::AppTitle); }

} // namespace

SweepWindow::SweepWindow(AppContext &ctx, QWidget *parent)
    : ChildWindow(parent),
      m_ctx(ctx),
      m_run(ctx, this, [this](bool running) { showRunningState(running); })
{
    setObjectName(QStringLiteral("Frm_Scan"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    showRunningState(false);
    m_currentValue->hide();
    RunReporter &reporter = m_run.reporter();
    connect(&reporter, &RunReporter::settingValueChanged, m_currentValue, &QLabel::setText);
    connect(&reporter, &RunReporter::countdownChanged, this, &SweepWindow::showCountdown);
    connect(&reporter, &RunReporter::nextMeasurementInChanged, this, &SweepWindow::showStepWait);
    connect(&reporter, &RunReporter::rowsWrittenChanged, this, &SweepWindow::showProgress);
    connect(&reporter, &RunReporter::rowsMeasured, m_validity, &ValidityLine::addRows);
    connect(&reporter, &RunReporter::rowsMeasured, this, &SweepWindow::listMeasuredValues);
    connect(&reporter, &RunReporter::finished, this, &SweepWindow::runEnded);
}

SweepWindow::~SweepWindow()
{
    unload(); // closed along with the main window without a close event
}

void SweepWindow::buildControls()
{
    m_settingList = new QPlainTextEdit(this);
    m_settingList->setObjectName(QStringLiteral("Text_Data"));
    m_settingList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_settingList->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_settingList->setMinimumWidth(
        m_settingList->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);

    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(
        namedLabel(QStringLiteral("Label1(0)"), QStringLiteral("Setting Value"), this));
    listColumn->addWidget(m_settingList, 1);
    m_adaptiveEnd = namedLabel(QStringLiteral("Lbl_AdaptiveEnd"), QString(), this);
    m_adaptiveEnd->setWordWrap(true);
    m_adaptiveEnd->hide();
    listColumn->addWidget(m_adaptiveEnd);

    m_rangeHelp = namedLabel(QStringLiteral("Lbl_Hani"), QString(), this);
    // The range texts line their columns up with blanks, so they need a fixed-pitch font.
    m_rangeHelp->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    m_destination = new DestinationChooser(this);
    m_note = new RunNoteBox(this);

    m_optionButton = new QPushButton(QStringLiteral("Option Settings"), this);
    m_optionButton->setObjectName(QStringLiteral("Cmd_Option"));
    m_autoSetupButton = new QPushButton(QStringLiteral("Auto Setup"), this);
    m_autoSetupButton->setObjectName(QStringLiteral("Cmd_auto"));
    m_fitCircuitButton = namedWidget<QPushButton>(QStringLiteral("Cmd_FitCircuit"),
                                                  QStringLiteral("Fit Circuit..."), this);
    m_fitCircuitButton->setToolTip(
        QStringLiteral("Fit an equivalent circuit to the last frequency sweep"));
    m_closeButton =
        namedWidget<QPushButton>(QStringLiteral("Cmd(0)"), QStringLiteral("Close"), this);
    m_startButton =
        namedWidget<QPushButton>(QStringLiteral("Cmd(1)"), QStringLiteral("Start Measuring"), this);
    m_stopButton = namedWidget<QPushButton>(QStringLiteral("Cmd(2)"), QStringLiteral("Stop"), this);
    m_currentValueCaption =
        namedLabel(QStringLiteral("Lbl_Settei"), QStringLiteral("Current Value"), this);
    m_currentValueCaption->setAlignment(Qt::AlignCenter);
    m_currentValue = largeLabel(QStringLiteral("Lbl_Volue"), this);
    m_countdownCaption = namedLabel(QStringLiteral("Label_Ato"), QStringLiteral("Later"), this);
    m_countdown = largeLabel(QStringLiteral("Lbl_Next"), this);
    m_progress = namedLabel(QStringLiteral("Lbl_Progress"), QString(), this);
    m_progress->setAlignment(Qt::AlignCenter);

    // The running state shows its labels and Stop in the places of the idle buttons.
    auto *controls = new QGridLayout;
    controls->addWidget(m_optionButton, 0, 0, 1, 2);
    controls->addWidget(m_currentValueCaption, 0, 0, 1, 2);
    controls->addWidget(m_autoSetupButton, 1, 0, 1, 2);
    controls->addWidget(m_currentValue, 1, 0, 1, 2);
    controls->addWidget(m_countdownCaption, 2, 0);
    controls->addWidget(m_countdown, 2, 1);
    controls->addWidget(m_startButton, 3, 0, 1, 2);
    controls->addWidget(m_progress, 3, 0, 1, 2);
    controls->addWidget(m_closeButton, 4, 0, 1, 2);
    controls->addWidget(m_stopButton, 4, 0, 1, 2);

    auto *rightColumn = new QVBoxLayout;
    rightColumn->addWidget(namedLabel(QStringLiteral("Label2"), QStringLiteral("Range"), this));
    rightColumn->addWidget(m_rangeHelp);
    rightColumn->addWidget(m_destination);
    rightColumn->addWidget(m_note);
    rightColumn->addStretch(1);
    rightColumn->addWidget(m_fitCircuitButton);
    rightColumn->addLayout(controls);

    auto *columns = new QHBoxLayout;
    columns->addLayout(listColumn, 1);
    columns->addLayout(rightColumn);
    m_validity = new ValidityLine(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(m_validity);

    connect(m_closeButton, &QPushButton::clicked, this, &SweepWindow::closeClicked);
    connect(m_startButton, &QPushButton::clicked, this, &SweepWindow::startClicked);
    connect(m_stopButton, &QPushButton::clicked, this, &SweepWindow::stopClicked);
    connect(m_optionButton, &QPushButton::clicked, this, &SweepWindow::optionClicked);
    connect(m_autoSetupButton, &QPushButton::clicked, this, &SweepWindow::autoClicked);
    connect(m_fitCircuitButton, &QPushButton::clicked, this, &SweepWindow::fitCircuitClicked);
}

void SweepWindow::showForm(SweepMode mode)
{
    // The range help depends on the instrument's level mode ("LEV?"); it is shown from the
    // last known level mode and brought up to date when the reply arrives.
    const ModelIndex model = m_ctx.modelIndex;
    QPointer<SweepWindow> self(this);
    const ReadLimits limits{settingsQueryTimeoutMs(), {}};
    m_ctx.instrument->submit([self, limits](InstrumentContext &context) {
        if (!context.channel())
            return;
        InstrumentSettings settings;
        const ReadStatus status = settings.queryLevelMode(*context.channel(), limits);
        InstrumentThread::post(QCoreApplication::instance(), [self, settings, status] {
            if (!self)
                return;
            if (status == ReadStatus::Failed) {
                emit self->m_ctx.linkFailed(QString::fromLatin1(Msg::InputError));
            } else if (status == ReadStatus::TimedOut) {
                showNoResponse(self); // the range help keeps the last known level mode
            } else if (status == ReadStatus::Line) {
                self->m_ctx.settings.levelMode = settings.levelMode;
                self->updateRangeHelp();
            }
        });
    });

    if (mode != SweepMode::Frequency) { // an adaptive band is a frequency band
        m_adaptiveBand.reset();
        m_settingList->setPlaceholderText(QString());
    }
    if (m_shown)
        m_ctx.store->saveScanMeasNote(m_mode, m_note->note()); // the mode left keeps its note
    m_mode = mode;
    m_note->setNote(m_ctx.store->getScanMeasNote(mode));
    setWindowTitle(sweepModeCaption(mode));
    m_limits = sweepLimits(model, mode);
    m_destination->setDestination(
        m_ctx.store->getScanMeasMethod(mode).value_or(DataDestination::NewSheet));
    readDataFromFile(m_ctx.store->getScanMeasFile(mode));
    updateRangeHelp();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->show();
    show();
    emit m_ctx.childWindowPlacementRequested(this);
    m_shown = true;
    m_ctx.windows.setBusy(WindowTable::SweepWindow, true);
}

void SweepWindow::updateRangeHelp()
{
    // The help text holds its two lines separated by a CR; a label breaks lines at a LF.
    QString text = rangeHelpText(m_mode, m_ctx.modelIndex, m_ctx.settings.levelMode);
    m_rangeHelp->setText(text.replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void SweepWindow::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_run.requestStop(); // only the session ending closes a running window
    if (!m_shown)
        return;
    if (const auto destination = m_destination->destination())
        m_ctx.store->saveScanMeasMethod(m_mode, *destination);
    m_ctx.store->saveScanMeasNote(m_mode, m_note->note());
    m_ctx.store->sync();
    m_ctx.windows.setBusy(WindowTable::SweepWindow, false);
}

// --- The list ---------------------------------------------------------------------------------

QString SweepWindow::listText() const
{
    QString text = m_settingList->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

void SweepWindow::setListText(const QString &text)
{
    m_settingList->setPlainText(text); // a CR LF pair becomes one line break
}

void SweepWindow::setDataFromAuto(const QString &text)
{
    setListText(listText() + text + QStringLiteral("\r\n"));
}

void SweepWindow::clearTextBox() { m_settingList->clear(); }

void SweepWindow::setAdaptiveBand(const AdaptiveBand &band)
{
    m_adaptiveBand = band;
    m_settingList->clear();
    m_settingList->setPlaceholderText(
        QStringLiteral("Adaptive: %1 Hz to %2 Hz, at most %3 points. Start Measuring fills "
                       "the list as they are measured.")
            .arg(generalNumberText(band.fmin), generalNumberText(band.fmax))
            .arg(band.budget));
}

// Selects a stretch given in the list text, where a line break is the two characters CR LF,
// in the editor, where it is one.
void SweepWindow::selectInList(qsizetype start, qsizetype length)
{
    const QString text = listText();
    const auto editorPosition = [&text](qsizetype position) {
        const qsizetype end = std::min(position, text.size());
        qsizetype pairs = 0;
        for (qsizetype i = 1; i < end; ++i)
            if (text.at(i) == QLatin1Char('\n') && text.at(i - 1) == QLatin1Char('\r'))
                ++pairs;
        return int(position - pairs);
    };
    QTextCursor cursor(m_settingList->document());
    cursor.setPosition(editorPosition(start));
    cursor.setPosition(editorPosition(start + length), QTextCursor::KeepAnchor);
    m_settingList->setFocus();
    m_settingList->setTextCursor(cursor);
}

void SweepWindow::readDataFromFile(const QString &path)
{
    QString file = path;
    if (file.isEmpty()) {
        file = Dialogs::askFileName(this, {false, QStringLiteral("Load from file"),
                                           QString::fromLatin1(Dialogs::ListFileFilter)});
        if (file.isEmpty())
            return;
    }
    QString text;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SettingListFile::ReadResult result = SettingListFile::read(file, text);
    QApplication::restoreOverrideCursor();
    switch (result) {
        case SettingListFile::ReadResult::Missing:
            return;
        case SettingListFile::ReadResult::Failed:
            Dialogs::message(this, appTitle(), QString::fromLatin1(Msg::ReadingFileError),
                             Dialogs::Icon::Exclamation);
            return;
        case SettingListFile::ReadResult::Loaded:
            setListText(text);
            m_ctx.store->saveScanMeasFile(m_mode, file);
            return;
    }
}

void SweepWindow::writeDataToFile()
{
    const QString file = Dialogs::askFileName(this, {true, QStringLiteral("Save to File"),
                                                     QString::fromLatin1(Dialogs::ListFileFilter)});
    if (file.isEmpty())
        return;
    if (!SettingListFile::write(file, listText()))
        Dialogs::message(this, appTitle(), QString::fromLatin1(Msg::SavingFileError),
                         Dialogs::Icon::Exclamation);
}

// --- Start, run, stop -------------------------------------------------------------------------

// Start Measuring, first step: the instrument's present settings and the setting ceiling are
// brought up to date on every start, before the list is checked.
void SweepWindow::startClicked()
{
    if (!m_run.isRunning())
        querySettings(m_ctx, m_startButton, [this] { settingsQueried(); });
}

// Start Measuring with the instrument's present settings in the context.
void SweepWindow::settingsQueried()
{
    m_ctx.settingCeiling = settingCeiling(m_ctx.modelIndex, m_mode, m_limits.max, m_ctx.settings);

    // Text typed into the list since Auto Setup makes this a list sweep.
    if (m_adaptiveBand && !listText().trimmed().isEmpty())
        m_adaptiveBand.reset();
    m_settingList->setPlaceholderText(QString());
    const QString bandText = m_adaptiveBand ? generalNumberText(m_adaptiveBand->fmin) +
                                                  QStringLiteral("\r\n") +
                                                  generalNumberText(m_adaptiveBand->fmax)
                                            : QString();
    SettingListCheck check = validateSettingList(m_adaptiveBand ? bandText : listText(),
                                                 m_limits.min, m_limits.max, m_ctx.settingCeiling);
    if (!reportListFault(check))
        return;
    m_listMin = check.listMin;
    m_listMinDecade = check.listMinDecade;
    const QStringList captions = m_ctx.valueRows.captions(m_ctx.selection, m_ctx.modelIndex);
    m_adaptiveRun.reset();
    m_adaptiveFile.reset();
    m_adaptiveEnd->hide();
    if (m_adaptiveBand && !startAdaptive(captions))
        return;

    const DataDestination destination = m_destination->destinationForRun();
    std::shared_ptr<TextResultFile> file;
    if (destination == DataDestination::TextFile) {
        file = m_destination->askResultFile();
        if (!file)
            return;
    }

    SweepRunSetup setup = makeSweepRunSetup(m_ctx.modelIndex, m_mode, check.settingValues,
                                            SweepOptions::load(*m_ctx.store, m_mode), destination,
                                            captions, m_ctx.settings);
    for (int k = 0; k < setup.valueCount; ++k)
        setup.units << m_ctx.valueRows.rowUnit(k);
    if (m_adaptiveRun) {
        // One pass over the chosen frequencies; the list fills as they are measured.
        setup.settingValues = QStringList{m_adaptiveRun->firstValue()};
        setup.options.repeat = false;
        m_settingList->clear();
        m_adaptiveFile = file;
    }
    // The worksheet: a new sheet per pass or the cursor, SheetNo from 0 for each run, the
    // sweep chart at the end of each pass with the graph settings as they stand now.
    m_lastChartOptions = m_ctx.store->graphOptions();
    const std::shared_ptr<SheetRunOutput> worksheet =
        runWorksheet(m_ctx, sweepSheetPlan(setup, m_lastChartOptions, m_listMinDecade));
    m_run.setWorksheet(worksheet);
    RunOutputRequest outputs;
    outputs.run = SweepRun::describe(setup);
    m_ctx.store->saveScanMeasNote(m_mode, m_note->note());
    completeRunDescription(m_ctx, outputs.run, destination, m_note->note());
    m_description = outputs.run;
    outputs.destination = destination;
    outputs.parts.file = file;
    outputs.parts.worksheet = worksheet;
    outputs.onRecorded = m_run.recordedHandler();
    const std::shared_ptr<RunOutputs> sink = openRunOutputs(std::move(outputs));

    m_validity->startRun(m_mode == SweepMode::Frequency, setup.captions);
    m_lastWorksheet.reset();
    if (needsSpreadsheet(destination) && m_ctx.sheetThread)
        m_lastWorksheet = m_run.worksheet();
    m_lastCaptions = setup.captions;
    m_lastSheet.reset();
    m_fitReady = false;
    m_pointsPerPass = m_adaptiveRun ? m_adaptiveRun->sweep().budget() : setup.settingValues.size();
    m_passes = SweepRun::passCount(setup);
    emit m_ctx.graphRunStarted(&m_run.reporter(),
                               {true, m_mode, SweepRun::passCount(setup), setup.valueCount});
    m_run.start(
        [setup, sink, adaptive = m_adaptiveRun](LineChannel &channel, StopToken &stop,
                                                RunObserver &observer) {
            SweepRun run(channel, setup, *sink, observer, stop);
            if (adaptive)
                run.setAdaptive(adaptive->sweep());
            const RunOutcome outcome = run.run();
            sink->finish(outcome);
            return outcome;
        },
        [sink] { sink->abandon(); });
}

// The check's message, with the offending text selected in the list. True when the list is good.
bool SweepWindow::reportListFault(const SettingListCheck &check)
{
    if (check.ok)
        return true;
    Dialogs::message(this, appTitle(), check.message, Dialogs::Icon::Exclamation);
    if (check.hasSelection)
        selectInList(check.selectionStart, check.selectionLength);
    return false;
}

// The adaptive run's frequencies for the parameters measured, before a result file is asked
// for. False after saying why it cannot run.
bool SweepWindow::startAdaptive(const QStringList &captions)
{
    m_adaptiveRun = AdaptiveRun::make(m_ctx.modelIndex, *m_adaptiveBand, captions);
    if (!m_adaptiveRun)
        Dialogs::message(this, appTitle(),
                         QStringLiteral("An adaptive sweep follows the impedance, and the "
                                        "measured parameters give none. Choose one of these "
                                        "pairs: %1.")
                             .arg(QString::fromStdString(impedancePairsText())),
                         Dialogs::Icon::Exclamation);
    return m_adaptiveRun != nullptr;
}

void SweepWindow::listMeasuredValues(const QVector<MeasuredReading> &rows)
{
    if (!m_adaptiveRun)
        return;
    for (const MeasuredReading &row : rows)
        m_settingList->appendPlainText(row.settingValue);
}

// The end of an adaptive run: the list and a text file's rows in increasing frequency (the
// list then sweeps the same points again), and why it ended.
void SweepWindow::finishAdaptive(const RunOutcome &outcome)
{
    QStringList values = listText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    std::stable_sort(values.begin(), values.end(), [](const QString &a, const QString &b) {
        return leadingNumber(a) < leadingNumber(b);
    });
    setListText(values.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QString error;
    if (m_adaptiveFile && outcome.rowsWritten > 1 && outcome.end != RunEnd::FileError &&
        !putRowsInSettingOrder(m_adaptiveFile->path(), outcome.rowsWritten,
                               SweepOptions::load(*m_ctx.store, m_mode).timeColumn() ? 1 : 0,
                               &error))
        Dialogs::message(this, appTitle(),
                         QStringLiteral("The rows of %1 stay in measurement order: %2")
                             .arg(m_adaptiveFile->path(), error),
                         Dialogs::Icon::Exclamation);
    m_adaptiveBand.reset();
    m_adaptiveEnd->show();
    m_adaptiveEnd->setText(QStringLiteral("Adaptive sweep: %1 points, %2.")
                               .arg(outcome.rowsWritten)
                               .arg(AdaptiveSweep::endText(m_adaptiveRun->sweep().end())));
    m_adaptiveFile.reset();
}

void SweepWindow::runEnded(const RunOutcome &outcome)
{
    m_validity->finishRun();
    if (m_adaptiveRun)
        finishAdaptive(outcome);
    // A finished frequency sweep can be fitted; where its rows went to a sheet, the fit is
    // written beside them (the last pass's sheet of a repeated sweep).
    m_fitReady = m_mode == SweepMode::Frequency && outcome.end == RunEnd::Finished &&
                 outcome.rowsWritten > 0;
    if (m_fitReady && m_lastWorksheet && !m_lastWorksheet->sheetLost()) {
        const WrittenSheet written = m_lastWorksheet->writtenSheet();
        if (!written.sheetName.isEmpty()) {
            m_lastSheet = std::make_shared<FitSheetTarget>();
            m_lastSheet->bookName = written.bookName;
            m_lastSheet->sheetName = written.sheetName;
            m_lastSheet->origin = written.origin;
            m_lastSheet->dataColumns = written.dataColumns;
            m_lastSheet->captions = m_lastCaptions;
            m_lastSheet->options = m_lastChartOptions;
        }
    }
    m_lastWorksheet.reset();
    m_run.finish(outcome, Msg::SweepFileSavingError);
}

void SweepWindow::fitCircuitClicked()
{
    if (m_fitReady && !m_run.isRunning())
        emit m_ctx.circuitFitRequested(m_lastSheet);
}

void SweepWindow::stopClicked()
{
    m_run.requestStop(); // noticed at the run's next wait or after the row in progress
}

void SweepWindow::closeClicked() { closeChildWindow(this); }

void SweepWindow::optionClicked()
{
    OptionDialog dialog(*m_ctx.store, this);
    dialog.showForm(m_mode);
}

void SweepWindow::autoClicked()
{
    // Shown without blocking; it closes with the sweep window.
    auto *dialog = new AutoSetupDialog(m_ctx, this);
    dialog->showForm();
}

// SetRunning's part in this window: the list, the destination, Option Settings and Auto Setup
// only while idle; the current value and Stop while running.
void SweepWindow::showRunningState(bool running)
{
    for (QWidget *idleOnly :
         {static_cast<QWidget *>(m_closeButton), static_cast<QWidget *>(m_startButton),
          static_cast<QWidget *>(m_optionButton), static_cast<QWidget *>(m_autoSetupButton)})
        idleOnly->setVisible(!running);
    for (QWidget *runningOnly :
         {static_cast<QWidget *>(m_stopButton), static_cast<QWidget *>(m_currentValueCaption),
          static_cast<QWidget *>(m_currentValue), static_cast<QWidget *>(m_progress)})
        runningOnly->setVisible(running);
    m_settingList->setEnabled(!running);
    m_note->setEnabled(!running);
    m_fitCircuitButton->setEnabled(!running && m_fitReady);
    m_destination->setOptionsEnabled(!running);
    if (running) {
        m_stepWait = -1;
        showProgress(0, 0);
    } else {
        showCountdown(-1);
        emit m_ctx.runStatusChanged(QString());
    }
    emit runningChanged(running);
}

// "Point n of N" (with the pass when the sweep repeats), here and in the status bar: the
// point whose value "Current Value" shows, that is the one being set and measured after
// `done` rows (from the end of a pass on, the first point of the next pass); the last point
// once every row is written.
void SweepWindow::showProgress(qint64 done, qint64 total)
{
    m_pointsDone = done;
    const qint64 all = m_pointsPerPass * m_passes;
    const qint64 point = done < all ? done + 1 : done;
    Q_UNUSED(total);
    const QString text =
        m_adaptiveRun ? QStringLiteral("Point %1 of at most %2").arg(point).arg(m_pointsPerPass)
                      : ProgressText::sweep(point, m_pointsPerPass, m_passes);
    m_progress->setText(
        m_stepWait >= 0 ? text + QStringLiteral("\n") + ProgressText::nextIn(m_stepWait) : text);
    emit m_ctx.runStatusChanged(sweepModeCaption(m_mode) + QStringLiteral(": ") + text);
}

// The wait of the step interval inside a pass is shown under the progress line; "Later" is the
// countdown to the next pass only.
void SweepWindow::showStepWait(int secondsLeft)
{
    m_stepWait = secondsLeft;
    showProgress(m_pointsDone, 0);
}

// The "Later" countdown: a blank, the remaining seconds and "s"; -1 hides it.
void SweepWindow::showCountdown(int secondsLeft)
{
    const bool shown = secondsLeft >= 0;
    m_countdownCaption->setVisible(shown);
    m_countdown->setVisible(shown);
    if (shown)
        m_countdown->setText(QLatin1Char(' ') + QString::number(secondsLeft) + QLatin1Char('s'));
}
