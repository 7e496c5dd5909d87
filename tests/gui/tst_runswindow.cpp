#include "DialogAnswers.h"
#include "InstrumentRig.h"
#include "TestPaths.h"
#include "core/catalogue/RunCatalogue.h"
#include "core/sim/DutModel.h"
#include "gui/app/RunReporter.h"
#include "gui/fit/FitCircuitDialog.h"
#include "gui/graph/GraphWindow.h"
#include "gui/runs/RunsTableModel.h"
#include "gui/runs/RunsWindow.h"
#include "gui/shell/MainWindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <cmath>

namespace {

// What the desktop was asked to open, in place of opening it.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

RunDescription description(RunKind kind, const QString &mode, const QString &note,
                           const QDateTime &start)
{
    RunDescription d;
    d.kind = kind;
    d.mode = mode;
    d.model = QStringLiteral("7660");
    d.parameters = kind == RunKind::Sweep ? QStringList{"Rs", "X"} : QStringList{"Z", "deg"};
    d.units = {QStringLiteral("ohm"), QStringLiteral("ohm")};
    d.settingName = kind == RunKind::Sweep ? QStringLiteral("Frequency") : QString();
    d.destination = QStringLiteral("file");
    d.note = note;
    d.start = start;
    return d;
}

// A frequency sweep of the cell `model` (Rs and X in the instrument's reply form), 100 Hz to
// 100 kHz.
QVector<MeasuredReading> cellReadings(const QString &model)
{
    const DutModel cell(model);
    QVector<MeasuredReading> readings;
    for (int i = 0; i < 31; ++i) {
        const double f = 100 * std::pow(10.0, i / 10.0);
        MeasuredReading r;
        r.index = i + 1;
        r.settingValue = QString::number(f, 'g', 5);
        r.values << MeasuredValue::fromReply(instrumentValueText(cell.parameter(9, f)))
                 << MeasuredValue::fromReply(instrumentValueText(cell.parameter(12, f)));
        r.clock = QDateTime::currentDateTime();
        r.elapsedMs = 100 * i;
        readings << r;
    }
    return readings;
}

// The main window on a scripted instrument, with a catalogue of three runs of its own:
// 1 a sweep to a file, 2 an interval run stopped, whose file is gone, 3 a sweep to a sheet of a
// workbook never saved; newest last.
struct Fixture : InstrumentRig, DialogAnswers {
    RunCatalogue catalogue;
    QString resultFile;
    MainWindow *window = nullptr;

    explicit Fixture(const QString &name) : InstrumentRig(QStringLiteral("runswindow-") + name)
    {
        store.saveCatalogue(dir + QStringLiteral("/catalogue.sqlite"));
        if (!catalogue.open(store.getCatalogue()))
            qFatal("%s", qPrintable(catalogue.errorString()));
        resultFile = dir + QStringLiteral("/c12.csv");
        QFile file(resultFile);
        if (!file.open(QIODevice::WriteOnly) || file.write("Frequency,Rs,X\r\n") < 0)
            qFatal("cannot write %s", qPrintable(resultFile));

        const QDate day(2026, 12, 30);
        qint64 id = catalogue.beginRun(description(RunKind::Sweep, QStringLiteral("frequency"),
                                                   QStringLiteral("C12 after bake"),
                                                   QDateTime(day, QTime(10, 0))));
        catalogue.addReadings(id, cellReadings(QStringLiteral("R0-p(R1,C1)=10,1000,1e-7")));
        catalogue.addOutput(id, QStringLiteral("file"), resultFile);
        catalogue.endRun(id, RunStatus::Complete, 31);

        id = catalogue.beginRun(description(RunKind::Interval, QStringLiteral("fixed"),
                                            QStringLiteral("drift check"),
                                            QDateTime(day.addDays(1), QTime(9, 0))));
        QVector<MeasuredReading> interval = cellReadings(QStringLiteral("R0=50")).mid(0, 3);
        catalogue.addReadings(id, interval);
        catalogue.addOutput(id, QStringLiteral("file"), dir + QStringLiteral("/gone.csv"));
        catalogue.endRun(id, RunStatus::Stopped, 3);

        id = catalogue.beginRun(description(RunKind::Sweep, QStringLiteral("frequency"),
                                            QStringLiteral("C13"),
                                            QDateTime(day.addDays(2), QTime(8, 0))));
        catalogue.addReadings(id, cellReadings(QStringLiteral("R0-p(R1,C1)=20,500,5e-8")));
        catalogue.addOutput(id, QStringLiteral("sheet"), QString(), QStringLiteral("Book1"),
                            QStringLiteral("Frequency Characteristics 1"));
        catalogue.endRun(id, RunStatus::Complete, 31);

        window = new MainWindow(ctx);
        window->show();
        window->findChild<QAction *>(QStringLiteral("MnuWindowRuns"))->trigger();
        runs()->waitForCatalogue();
    }
    ~Fixture() { delete window; }

    RunsWindow *runs() const { return window->runsWindow(); }
    QList<qint64> shownIds() const
    {
        QList<qint64> ids;
        for (int row = 0; row < runs()->shownRunCount(); ++row)
            ids << runs()->shownRunId(row);
        return ids;
    }
    QString cell(int row, int column) const
    {
        const QAbstractItemModel *model = runs()->table()->model();
        return model->index(row, column).data().toString();
    }
    // A button of the window, and the catalogue's answers to it shown.
    void click(const char *name) const
    {
        QTest::mouseClick(runs()->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
        runs()->waitForCatalogue();
    }
};

} // namespace

// The "Runs" window over a catalogue filled by the test: the list, its filter and order, the
// runs sent to the Measurement Graph, a fit kept with its run and drawn again, the files
// opened, a run deleted after asking, and the list brought up to date when a run ends.
class TstRunsWindow : public QObject
{
    Q_OBJECT
private slots:
    void listsFiltersAndSorts()
    {
        Fixture f(QStringLiteral("list"));
        QVERIFY(f.runs() && f.runs()->isVisible());
        QCOMPARE(f.shownIds(), (QList<qint64>{3, 2, 1})); // newest first
        QCOMPARE(f.cell(0, RunsTableModel::Start), QStringLiteral("2027-01-01 08:00:00"));
        QCOMPARE(f.cell(0, RunsTableModel::Kind), QStringLiteral("sweep (frequency)"));
        QCOMPARE(f.cell(0, RunsTableModel::Points), QStringLiteral("31"));
        QCOMPARE(f.cell(1, RunsTableModel::Status), QStringLiteral("stopped"));
        QCOMPARE(f.cell(2, RunsTableModel::Note), QStringLiteral("C12 after bake"));
        QCOMPARE(f.cell(2, RunsTableModel::Destination), QStringLiteral("file"));

        auto *filter = f.runs()->findChild<QLineEdit *>(QStringLiteral("runsFilter"));
        QVERIFY(filter);
        const QList<std::pair<QString, QList<qint64>>> filters{{QStringLiteral("bake"), {1}},
                                                               {QStringLiteral("INTERVAL"),
                                                                {2}}, // any case, any column
                                                               {QStringLiteral("complete"), {3, 1}},
                                                               {QStringLiteral("no such run"), {}},
                                                               {QString(), {3, 2, 1}}};
        for (const auto &[text, ids] : filters) {
            filter->setText(text);
            QCOMPARE(f.shownIds(), ids);
        }
        // By points, as numbers: 3 before 31.
        f.runs()->table()->sortByColumn(RunsTableModel::Points, Qt::AscendingOrder);
        QCOMPARE(f.shownIds().first(), qint64(2));
        f.runs()->table()->sortByColumn(RunsTableModel::Id, Qt::AscendingOrder);
        QCOMPARE(f.shownIds(), (QList<qint64>{1, 2, 3}));
    }

    void runsGoToTheGraphAndTheirFitsComeBack()
    {
        Fixture f(QStringLiteral("graph"));
        f.runs()->selectRuns({1, 3});
        f.click("runsShowInGraph");
        GraphWindow *graph = f.window->graphWindow();
        QVERIFY(graph && graph->isVisible());
        const QString c12 = QStringLiteral("run 1: C12 after bake");
        const QString c13 = QStringLiteral("run 3: C13");
        QCOMPARE(graph->impedanceSeriesNames(), (QStringList{c12, c13}));
        QCOMPARE(graph->seriesCatalogueRun(c13), qint64(3));
        QCOMPARE(graph->impedanceSweep(c12)->size(), std::size_t(31));
        QVERIFY(!graph->hasCircuitCurve(c12));

        // Both fitted at once from the fit dialog: each fit is kept with its own run.
        emit graph->fitCircuitRequested(c12);
        FitCircuitDialog *dialog = f.window->fitDialog();
        QVERIFY(dialog);
        dialog->setCircuitText(QStringLiteral("R0-p(R1,C1)"));
        QSignalSpy done(dialog, &FitCircuitDialog::seriesFitsFinished);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Cmd_FitAll")),
                          Qt::LeftButton);
        QVERIFY(done.wait(60000));
        f.runs()->waitForCatalogue();
        const QVector<CatalogueFit> fits = f.catalogue.fits(1);
        QCOMPARE(fits.size(), 1);
        QCOMPARE(fits.first().circuit, QStringLiteral("R0-p(R1,C1)"));
        const double expected[] = {10, 1000, 1e-7};
        QCOMPARE(fits.first().values.size(), 3);
        for (int k = 0; k < 3; ++k)
            QVERIFY(std::abs(fits.first().values.at(k) / expected[k] - 1) < 0.01);
        QVERIFY(fits.first().errors.at(1) > 0 && fits.first().errors.at(1) < 10);
        QCOMPARE(fits.first().validity, QStringLiteral("valid"));
        QCOMPARE(f.catalogue.fits(3).size(), 1);
        QVERIFY(f.catalogue.fits(2).isEmpty());

        // Shown again after it left the graph: with the curve of the fit kept with it.
        dialog->close();
        graph->clearFiles();
        QVERIFY(graph->impedanceSeriesNames().isEmpty());
        f.runs()->selectRuns({1});
        f.runs()->waitForCatalogue();
        QVERIFY(f.runs()
                    ->findChild<QLabel *>(QStringLiteral("runsDetails"))
                    ->text()
                    .contains(QStringLiteral("fit: R0-p(R1,C1)")));
        f.click("runsShowInGraph");
        QCOMPARE(graph->impedanceSeriesNames(), QStringList{c12});
        QVERIFY(graph->hasCircuitCurve(c12));
        QVERIFY(f.messages.isEmpty());
    }

    void filesOpenedAndRunsDeleted()
    {
        Fixture f(QStringLiteral("files"));
        OpenedUrls opened;
        f.runs()->selectRuns({1});
        f.click("runsOpenFiles");
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(f.resultFile)});
        QVERIFY(f.messages.isEmpty());

        // A file that is gone and a workbook never saved are named, never opened.
        f.runs()->selectRuns({2, 3});
        f.click("runsOpenFiles");
        QCOMPARE(opened.urls.size(), 1);
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages.first().text.contains(QStringLiteral("gone.csv is no longer there")));
        QVERIFY(f.messages.first().text.contains(QStringLiteral("never saved")));

        // Delete asks first; No keeps the run.
        bool answer = false;
        QStringList asked;
        Dialogs::setMessageHandler([&](const Dialogs::MessageRequest &request) {
            asked << request.text;
            return answer;
        });
        f.runs()->selectRuns({2});
        f.click("runsDelete");
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(QStringLiteral("Delete run 2 from the catalogue")));
        QCOMPARE(f.shownIds(), (QList<qint64>{3, 2, 1}));
        answer = true;
        f.click("runsDelete");
        QCOMPARE(f.shownIds(), (QList<qint64>{3, 1}));
        QVERIFY(!f.catalogue.run(2));
    }

    // A catalogue that cannot be opened is said under the list (never with a password in it);
    // nothing can be asked of it.
    void catalogueThatCannotBeOpenedIsSaid_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("a folder") << "";
        QTest::newRow("password in a settings file others read")
            << "postgresql://lab:secret@localhost/runs";
    }
    void catalogueThatCannotBeOpenedIsSaid()
    {
        QFETCH(QString, setting);
        InstrumentRig rig(QStringLiteral("runswindow-unopened"));
        rig.store.saveCatalogue(setting.isEmpty() ? rig.dir : setting);
        rig.store.sync();
        QFile(rig.store.fileName())
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ReadOther);
        RunsWindow runs(rig.ctx);
        runs.show();
        runs.waitForCatalogue();
        auto *problem = runs.findChild<QLabel *>(QStringLiteral("runsProblem"));
        QVERIFY(problem->isVisible());
        QVERIFY2(problem->text().startsWith(
                     QStringLiteral("The catalogue of runs cannot be opened: ")),
                 qPrintable(problem->text()));
        QVERIFY(!problem->text().contains(QStringLiteral("secret")));
        QCOMPARE(runs.shownRunCount(), 0);
        QVERIFY(!runs.findChild<QPushButton *>(QStringLiteral("runsShowInGraph"))->isEnabled());
        runs.refresh(); // tried again, said again
        runs.waitForCatalogue();
        QVERIFY(problem->isVisible());
    }

    void listFollowsTheRuns()
    {
        Fixture f(QStringLiteral("follow"));
        const std::shared_ptr<RunReporter> reporter = RunReporter::create();
        const qint64 id =
            f.catalogue.beginRun(description(RunKind::Sweep, QStringLiteral("frequency"),
                                             QStringLiteral("live"), QDateTime::currentDateTime()));
        emit f.ctx.graphRunStarted(reporter.get(), {true, SweepMode::Frequency, 1, 2});
        f.runs()->waitForCatalogue();
        QCOMPARE(f.shownIds().first(), id);
        QCOMPARE(f.cell(0, RunsTableModel::Status), QStringLiteral("running"));
        // A run of the catalogue beside the live one.
        f.runs()->selectRuns({1});
        f.click("runsShowInGraph");
        QCOMPARE(f.window->graphWindow()->seriesNames(),
                 (QStringList{GraphWindow::RunName, QStringLiteral("run 1: C12 after bake")}));
        f.catalogue.endRun(id, RunStatus::Complete, 0);
        emit reporter->finished(RunOutcome{});
        f.runs()->waitForCatalogue();
        QCOMPARE(f.cell(0, RunsTableModel::Status), QStringLiteral("complete"));
    }
};

QTEST_MAIN(TstRunsWindow)
#include "tst_runswindow.moc"
