#include "DialogAnswers.h"
#include "InstrumentRig.h"
#include "core/Messages.h"
#include "core/catalogue/RunCatalogue.h"
#include "core/catalogue/RunCataloguing.h"
#include "gui/app/RunReporter.h"
#include "gui/fit/FitCircuitDialog.h"
#include "gui/graph/GraphWindow.h"
#include "gui/interval/IntervalWindow.h"
#include "gui/runs/RunsTableModel.h"
#include "gui/runs/RunsWindow.h"
#include "gui/shell/MainWindow.h"
#include "gui/sweep/SweepWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The window program as it runs: every run recorded in a catalogue of the test's own, the
// simulated instrument (a capacitor) answering, the dialogs answered by the test.
struct Program : InstrumentRig, DialogAnswers {
    std::unique_ptr<RunCataloguing> cataloguing;
    MainWindow *window = nullptr;

    explicit Program(const QString &name)
        : InstrumentRig(QStringLiteral("runsendtoend-") + name, ModelIndex::M7660,
                        Answers::Simulated)
    {
        store.saveCatalogue(dir + QStringLiteral("/catalogue.sqlite"));
        cataloguing = std::make_unique<RunCataloguing>(store.getCatalogue(), QString(), nullptr);
        ctx.valueRows.layout(getParamMask(ctx.selection, ctx.modelIndex));
        window = new MainWindow(ctx);
        window->show();
    }
    ~Program()
    {
        delete window;
        cataloguing.reset();
    }

    template <typename T>
    T *child(QObject *parent, const QString &name) const
    {
        T *found = parent->findChild<T *>(name);
        if (!found)
            qFatal("no %s", qPrintable(name));
        return found;
    }
    void trigger(const char *action) const
    {
        child<QAction>(window, QLatin1String(action))->trigger();
    }
    RunsWindow *runs() const { return window->runsWindow(); }
    // The Runs window, read again once the catalogue has everything the runs handed it.
    RunsWindow *shownRuns()
    {
        trigger("MnuWindowRuns");
        runs()->refresh();
        runs()->waitForCatalogue();
        return runs();
    }
    QString cell(int row, int column) const
    {
        return runs()->table()->model()->index(row, column).data().toString();
    }
    // What the catalogue holds now, read apart from the window.
    RunCatalogue &catalogue()
    {
        if (!m_catalogue.isOpen() && !m_catalogue.open(store.getCatalogue()))
            qFatal("%s", qPrintable(m_catalogue.errorString()));
        return m_catalogue;
    }

private:
    RunCatalogue m_catalogue;
};

} // namespace

// The catalogue of runs through the windows: a sweep and an interval run as the operator makes
// them, listed in the Runs window with their points, note and end, sent to the graph, and a
// fit of the live run kept with it and offered again.
class TstRunsEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void sweepIsListedShownAndItsFitKept()
    {
        Program p(QStringLiteral("sweep"));
        p.trigger("MnuMeasScan(0)");
        auto *sweep = p.window->findChild<SweepWindow *>();
        QVERIFY(sweep);
        p.instrument.waitIdle();
        QCoreApplication::processEvents();
        p.child<QLineEdit>(sweep, QStringLiteral("noteEdit"))
            ->setText(QStringLiteral("C7 before bake"));
        QStringList frequencies;
        for (int i = 0; i <= 12; ++i)
            frequencies << QString::number(100 * std::pow(10.0, i / 4.0), 'g', 4);
        p.child<QPlainTextEdit>(sweep, QStringLiteral("Text_Data"))
            ->setPlainText(frequencies.join(QLatin1Char('\n')));
        const QString file = p.dir + QStringLiteral("/c7.csv");
        p.fileAnswers << file;
        p.child<QRadioButton>(sweep, QStringLiteral("OpnMethod(0)"))->click();
        p.child<QPushButton>(sweep, QStringLiteral("Cmd(1)"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(p.messageTexts().contains(
                                     QString::fromLatin1(Msg::MeasurementFinished)),
                                 30000);

        // The live series learns its run's id in the catalogue.
        GraphWindow *graph = p.window->graphWindow();
        QVERIFY(graph);
        QTRY_VERIFY(graph->seriesCatalogueRun(GraphWindow::RunName) != 0);
        const qint64 id = graph->seriesCatalogueRun(GraphWindow::RunName);

        // Its end is committed by the run's catalogue writer, a moment after the window heard it.
        QTRY_COMPARE((p.shownRuns(), p.cell(0, RunsTableModel::Status)),
                     QStringLiteral("complete"));
        RunsWindow *runs = p.runs();
        QCOMPARE(runs->shownRunCount(), 1);
        QCOMPARE(runs->shownRunId(0), id);
        QCOMPARE(p.cell(0, RunsTableModel::Points), QString::number(frequencies.size()));
        QCOMPARE(p.cell(0, RunsTableModel::Note), QStringLiteral("C7 before bake"));
        QCOMPARE(p.cell(0, RunsTableModel::Destination), QStringLiteral("file"));

        // A fit of the live run, by Fit and by Fit All Shown: both kept with the run.
        emit graph->fitCircuitRequested(GraphWindow::RunName);
        FitCircuitDialog *dialog = p.window->fitDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->seriesName(), GraphWindow::RunName);
        dialog->setCircuitText(QStringLiteral("R0-L0-C0"));
        QSignalSpy fitted(dialog, &FitCircuitDialog::fitFinished);
        QTest::mouseClick(p.child<QPushButton>(dialog, QStringLiteral("Cmd_Fit")), Qt::LeftButton);
        QVERIFY(fitted.wait(60000));
        QSignalSpy allFitted(dialog, &FitCircuitDialog::seriesFitsFinished);
        QTest::mouseClick(p.child<QPushButton>(dialog, QStringLiteral("Cmd_FitAll")),
                          Qt::LeftButton);
        QVERIFY(allFitted.wait(60000));
        runs->waitForCatalogue();
        const QVector<CatalogueFit> fits = p.catalogue().fits(id);
        QCOMPARE(fits.size(), 2);
        QCOMPARE(fits.last().circuit, QStringLiteral("R0-L0-C0"));
        QCOMPARE(fits.last().values.size(), 3);
        QVERIFY(std::abs(fits.last().values.at(2) / 1e-7 - 1) < 0.01); // the 100 nF capacitor

        // Reopened from the Runs window: beside the live run, with its fit's curve; the fit
        // dialog opened on it starts from that fit.
        dialog->close();
        runs->selectRuns({id});
        QTest::mouseClick(p.child<QPushButton>(runs, QStringLiteral("runsShowInGraph")),
                          Qt::LeftButton);
        runs->waitForCatalogue();
        const QString reopened = QStringLiteral("run %1: C7 before bake").arg(id);
        QCOMPARE(graph->seriesNames(), (QStringList{GraphWindow::RunName, reopened}));
        QCOMPARE(graph->impedanceSweep(reopened)->size(), std::size_t(frequencies.size()));
        QVERIFY(graph->hasCircuitCurve(reopened));
        QCOMPARE(graph->seriesCatalogueRun(reopened), id);

        emit graph->fitCircuitRequested(reopened);
        dialog = p.window->fitDialog();
        QVERIFY(dialog);
        runs->waitForCatalogue();
        auto *table = p.child<QTableWidget>(dialog, QStringLiteral("Tbl_Parameters"));
        QCOMPARE(table->rowCount(), 3);
        for (int row = 0; row < 3; ++row)
            QVERIFY(!table->item(row, FitCircuitDialog::Start)->text().isEmpty());
        const QString capacitance = table->item(2, FitCircuitDialog::Start)->text();
        QVERIFY2(capacitance.startsWith(QLatin1String("99.")) ||
                     capacitance.startsWith(QLatin1String("100")),
                 qPrintable(capacitance));
        QVERIFY(capacitance.endsWith(QLatin1String("nF")));
        QVERIFY(p.child<QLabel>(dialog, QStringLiteral("Lbl_Result"))
                    ->text()
                    .contains(QStringLiteral("the fit kept with run %1").arg(id)));
        QVERIFY(p.child<QPushButton>(dialog, QStringLiteral("Cmd_Simulate"))->isEnabled());
        QVERIFY(p.failures.isEmpty());
    }

    // An interval run stopped is listed "stopped"; a sweep of the catalogue sent to the graph
    // beside it, which the interval run's axes cannot draw, is shown in the Bode view.
    void intervalRunStoppedIsListedStopped()
    {
        Program p(QStringLiteral("interval"));
        RunsWindow *runs = p.shownRuns();
        QCOMPARE(runs->shownRunCount(), 0);
        QVERIFY(p.child<QLabel>(runs, QStringLiteral("runsDetails"))
                    ->text()
                    .startsWith(QStringLiteral("No runs in the catalogue yet")));
        RunDescription earlier;
        earlier.kind = RunKind::Sweep;
        earlier.mode = QStringLiteral("frequency");
        earlier.parameters = QStringList{QStringLiteral("Z"), QStringLiteral("deg")};
        earlier.settingName = QStringLiteral("Frequency");
        earlier.note = QStringLiteral("C7");
        earlier.start = QDateTime::currentDateTime().addDays(-1);
        const qint64 sweepId = p.catalogue().beginRun(earlier);
        QVector<MeasuredReading> rows;
        for (int i = 0; i < 5; ++i) {
            MeasuredReading row;
            row.index = i + 1;
            row.settingValue = QString::number(std::pow(10.0, 2 + i));
            row.values << MeasuredValue::fromReply(QStringLiteral("1.0000E+0%1").arg(4 - i))
                       << MeasuredValue::fromReply(QStringLiteral("-8.9000E+01"));
            row.clock = earlier.start;
            rows << row;
        }
        QVERIFY(p.catalogue().addReadings(sweepId, rows));
        QVERIFY(p.catalogue().endRun(sweepId, RunStatus::Complete, rows.size()));

        p.chosenFile = p.dir + QStringLiteral("/drift.csv");
        p.trigger("MnuMeasTime");
        auto *interval = p.window->findChild<IntervalWindow *>();
        QVERIFY(interval);
        p.child<QRadioButton>(interval, QStringLiteral("OpnMethod(0)"))->setChecked(true);
        p.child<QLineEdit>(interval, QStringLiteral("Text_Time"))->setText(QStringLiteral("0.05"));
        p.child<QLineEdit>(interval, QStringLiteral("Text_Count"))->setText(QStringLiteral("0"));
        p.child<QCheckBox>(interval, QStringLiteral("Chk_OutSet"))->setChecked(false);
        QTest::mouseClick(p.child<QPushButton>(interval, QStringLiteral("Cmd(1)")), Qt::LeftButton);
        QTRY_VERIFY(interval->isRunning());
        GraphWindow *graph = p.window->graphWindow();
        QVERIFY(graph);
        QTRY_VERIFY(graph->seriesCatalogueRun(GraphWindow::RunName) != 0);
        QTest::mouseClick(p.child<QPushButton>(interval, QStringLiteral("Cmd(2)")), Qt::LeftButton);
        QTRY_VERIFY(p.messageShown(Msg::MeasurementFinished));

        QTRY_COMPARE((p.shownRuns(), p.cell(0, RunsTableModel::Status)), QStringLiteral("stopped"));
        QCOMPARE(runs->shownRunCount(), 2);
        QCOMPARE(runs->shownRunId(0), graph->seriesCatalogueRun(GraphWindow::RunName));
        QCOMPARE(p.cell(0, RunsTableModel::Kind).left(8), QStringLiteral("interval"));
        QVERIFY(p.cell(0, RunsTableModel::Points).toInt() > 0);

        QCOMPARE(graph->view(), GraphWindow::View::GraphSettings);
        runs->selectRuns({sweepId});
        QTest::mouseClick(p.child<QPushButton>(runs, QStringLiteral("runsShowInGraph")),
                          Qt::LeftButton);
        runs->waitForCatalogue();
        QCOMPARE(graph->view(), GraphWindow::View::Bode);
        QCOMPARE(graph->impedanceSweep(QStringLiteral("run %1: C7").arg(sweepId))->size(),
                 std::size_t(5));
    }

    // A catalogue that answers late: the id of a run that is no longer the current one never
    // reaches the next run's series.
    void lateIdOfAnEarlierRunIsDropped()
    {
        const std::shared_ptr<RunReporter> reporter = RunReporter::create();
        QSignalSpy recorded(reporter.get(), &RunReporter::recorded);
        QSignalSpy finished(reporter.get(), &RunReporter::finished);
        reporter->setCurrentRun(2);
        reporter->reportRecorded(1, 7);
        reporter->reportFinished(RunOutcome{});
        QVERIFY(finished.wait());
        QVERIFY(recorded.isEmpty());
        reporter->reportRecorded(2, 8);
        QVERIFY(recorded.wait());
        QCOMPARE(recorded.first().first().toLongLong(), qint64(8));
    }
};

QTEST_MAIN(TstRunsEndToEnd)
#include "tst_runsendtoend.moc"
