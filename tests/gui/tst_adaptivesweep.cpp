/*
 * Runs an adaptive frequency sweep through the window's own controls, against a simulated
 * instrument on a pseudo-terminal, and compares the list, the result file and the live graph with
 * each other. Session joins the instrument rig and the dialog answers; a test builds one, opens a
 * sweep window in its workspace and clicks controls found by object name. Measuring goes on in
 * another thread, so the outcome of a run is awaited while events are processed. Sweep mode and
 * selected parameters decide whether the adaptive choice is offered and whether Start leads to a
 * run.
 */
#include "DialogAnswers.h"
#include "InstrumentRig.h"
#include "NamedChild.h"
#include "TestFiles.h"
#include "core/Messages.h"
#include "gui/app/AppContext.h"
#include "gui/app/RunReporter.h"
#include "gui/graph/GraphWindow.h"
#include "gui/graph/LivePlotSetup.h"
#include "gui/sweep/AutoSetupDialog.h"
#include "gui/sweep/SweepWindow.h"
#include "plot/PlotCanvas.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// One sweep window in a workspace, the simulated instrument on a pseudo-terminal, and the
// dialogs answered by the test.
struct Session : InstrumentRig, DialogAnswers {
    // As a member of the derived struct it is destroyed before both bases, so the windows inside
    // it go while the context and the instrument they were given still exist.
    QMdiArea mdi;

    explicit Session(const QString &name)
        : InstrumentRig(QStringLiteral("adaptivesweep-") + name, ModelIndex::M7660,
                        Answers::OnPseudoTerminal)
    {
        // The rows follow from the selection and the model, so a test that changes the selection
        // afterwards has to lay them out again.
        ctx.valueRows.layout(getParamMask(ctx.selection, ctx.modelIndex));
        mdi.resize(900, 700);
        // A child widget counts as visible only while its ancestors are shown; the isVisible()
        // check on the sweep window's label needs this.
        mdi.show();
    }

    SweepWindow *open(SweepMode mode)
    {
        auto *window = new SweepWindow(ctx);
        QMdiSubWindow *sub =
            mdi.addSubWindow(window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        window->showForm(mode);
        // First the jobs waiting on the instrument thread run, then the events they queued for
        // this thread are handled, so the test starts from a settled window.
        instrument.waitIdle();
        QCoreApplication::processEvents();
        return window;
    }
};

QVector<double> numbersOf(const QStringList &texts)
{
    QVector<double> values;
    for (const QString &text : texts)
        values << text.toDouble();
    return values;
}

} // namespace

// The sweep window's adaptive sweep: Auto Setup's "Adaptive" choice, the run that fills the
// list, the file and the live graph in frequency order.
class TstAdaptiveSweep : public QObject
{
    Q_OBJECT

private slots:
    void adaptiveFromAutoSetup();
    void onlyForFrequencySweeps();
    void parametersWithoutImpedance();
};

void TstAdaptiveSweep::adaptiveFromAutoSetup()
{
    Session s(QStringLiteral("run"));
    s.store.saveScanOutputSetup(SweepMode::Frequency, false);
    GraphWindow graph;
    // Connected before Start is clicked. The run is started on the graph before rowsMeasured is
    // connected, so no row arrives at a graph that has no run.
    QObject::connect(&s.ctx, &AppContext::graphRunStarted,
                     [&](RunReporter *reporter, const GraphRunInfo &info) {
                         graph.startRun(livePlotSetup(s.ctx, PlotSetup::Kind::Sweep,
                                                      info.valueCount, info.sweepMode,
                                                      info.passes));
                         QObject::connect(reporter, &RunReporter::rowsMeasured, &graph,
                                          &GraphWindow::addRows);
                     });
    SweepWindow *window = s.open(SweepMode::Frequency);
    // A known entry in the list lets the test tell a refused band, which leaves it, from an
    // accepted one, which empties it.
    window->setDataFromAuto(QStringLiteral("1000"));

    auto *dialog = new AutoSetupDialog(s.ctx, window);
    // Turns null when the dialog is deleted, which is how the test sees that the band was taken.
    // The plain pointer must not be used after that.
    QPointer<AutoSetupDialog> guard(dialog);
    dialog->showForm();
    auto *adaptive = child<QRadioButton>(dialog, "Opt_kind(2)");
    QVERIFY(adaptive->isVisible());
    adaptive->click();
    QCOMPARE(child<QLabel>(dialog, "Label2")->text(), QStringLiteral("At most N points"));
    // A band upside down is refused, and the list stays.
    child<QLineEdit>(dialog, "Text_Start")->setText(QStringLiteral("1000000"));
    child<QLineEdit>(dialog, "Text_Stop")->setText(QStringLiteral("100"));
    child<QLineEdit>(dialog, "Text_Data")->setText(QStringLiteral("30"));
    child<QPushButton>(dialog, "cmd_set")->click();
    QTRY_COMPARE(s.messages.size(), 1);
    QVERIFY(s.messageTexts().first().contains(QLatin1String("below the ending value")));
    QVERIFY(!window->hasAdaptiveBand());
    QCOMPARE(window->listText(), QStringLiteral("1000\r\n"));

    // The dialog is still open after the refusal and keeps the 30 typed before, so only the two
    // limits are entered again.
    child<QLineEdit>(dialog, "Text_Start")->setText(QStringLiteral("100"));
    child<QLineEdit>(dialog, "Text_Stop")->setText(QStringLiteral("1000000"));
    child<QPushButton>(dialog, "cmd_set")->click();
    QTRY_VERIFY(guard.isNull());
    QVERIFY(window->hasAdaptiveBand());
    auto *list = child<QPlainTextEdit>(window, "Text_Data");
    QVERIFY(list->toPlainText().isEmpty());
    QVERIFY(list->placeholderText().contains(QLatin1String("at most 30 points")));

    const QString result = s.dir + QStringLiteral("/adaptive.csv");
    s.fileAnswers << result;
    child<QRadioButton>(window, "OpnMethod(0)")->click();
    child<QPushButton>(window, "Cmd(1)")->click();
    // Waiting this way keeps the event loop running, which the results from the instrument thread
    // need to get here.
    QTRY_VERIFY_WITH_TIMEOUT(s.messageTexts().contains(
                                 QString::fromLatin1(Msg::MeasurementFinished)),
                             20000);

    // The list holds the frequencies measured, each once, in increasing order; so does the
    // file; the graph has a point at each of them (of the phase: the simulated instrument
    // sends |Z| with its header, which the graph leaves out).
    const QStringList listed = window->listText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The upper bound is the 30 entered in the dialog; the lower one rules out a run that measured
    // little more than the two ends.
    QVERIFY(listed.size() >= 5 && listed.size() <= 30);
    const QVector<double> frequencies = numbersOf(listed);
    for (qsizetype i = 1; i < frequencies.size(); ++i)
        QVERIFY(frequencies.at(i) > frequencies.at(i - 1));
    QCOMPARE(frequencies.first(), 100.0);
    QCOMPARE(frequencies.last(), 1000000.0);
    QStringList fileFrequencies;
    const QList<QByteArray> lines = fileBytes(result).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines.at(i).isEmpty())
            fileFrequencies << QString::fromLatin1(lines.at(i).split(',').first());
    // Compared as text, so the file must also spell a frequency as the list does: 1e+06 beside
    // 1000000 would fail.
    QCOMPARE(fileFrequencies, listed);
    QTRY_COMPARE(graph.canvas()->model().rowCount(), qint64(listed.size()));
    QCPGraph *series = graph.canvas()->graph(1);
    QCOMPARE(series->dataCount(), int(listed.size()));
    for (int i = 0; i < series->dataCount(); ++i)
        QCOMPARE(series->data()->at(i)->key, frequencies.at(i));

    auto *end = child<QLabel>(window, "Lbl_AdaptiveEnd");
    QVERIFY(end->isVisible());
    QVERIFY2(end->text().startsWith(
                 QStringLiteral("Adaptive sweep: %1 points, ").arg(listed.size())),
             qPrintable(end->text()));
    // The filled list is an ordinary list now: the next start sweeps it as it stands.
    QVERIFY(!window->hasAdaptiveBand());
}

// The adaptive button still exists for a voltage sweep, or child() would end the suite; it is just
// not shown.
void TstAdaptiveSweep::onlyForFrequencySweeps()
{
    Session s(QStringLiteral("voltage"));
    SweepWindow *window = s.open(SweepMode::VoltageV);
    auto *dialog = new AutoSetupDialog(s.ctx, window);
    dialog->showForm();
    QVERIFY(!child<QRadioButton>(dialog, "Opt_kind(2)")->isVisible());
    dialog->close();
}

// Parameters that give no impedance (|Z| alone): Start says so before a result file is asked
// for, and nothing runs.
void TstAdaptiveSweep::parametersWithoutImpedance()
{
    Session s(QStringLiteral("noimpedance"));
    // Replaces the selection the session was built with, before the window opens, so that the
    // window never sees the old one.
    s.ctx.selection = ParamSelection{1, 1};
    s.ctx.valueRows.layout(getParamMask(s.ctx.selection, s.ctx.modelIndex));
    SweepWindow *window = s.open(SweepMode::Frequency);
    // Set without the dialog, so the refusal tested here can only come from Start.
    window->setAdaptiveBand({100, 100000, 20});
    child<QRadioButton>(window, "OpnMethod(0)")->click();
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_COMPARE(s.messages.size(), 1);
    QVERIFY2(s.messageTexts().first().contains(QLatin1String("give none")),
             qPrintable(s.messageTexts().first()));
    QVERIFY(s.fileRequests.isEmpty());
    QVERIFY(!window->isRunning());
    // The refused start keeps the band, so it need not be entered again once other parameters are
    // selected.
    QVERIFY(window->hasAdaptiveBand());
}

QTEST_MAIN(TstAdaptiveSweep)
#include "tst_adaptivesweep.moc"
