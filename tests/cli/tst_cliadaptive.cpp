#include "CliRunner.h"
#include "TestPaths.h"
#include "core/Messages.h"
#include "core/sweep/AutoSetup.h"
#include "core/sweep/SweepLimits.h"

#include <QtTest>

using namespace CliRunner;

// talvo-lcr-cli sweep --adaptive, run as a process against the simulated instrument.
class TstCliAdaptive : public QObject
{
    Q_OBJECT

    static QString outPath(const char *name)
    {
        return freshTestDir(QStringLiteral("cli-adaptive-") + QLatin1String(name)) +
               QStringLiteral("/out.csv");
    }

    // The frequencies of the file's rows after its header, in file order.
    static QVector<double> frequencies(const QString &path)
    {
        QVector<double> values;
        bool rows = false;
        for (const QByteArray &line : readAll(path).split('\n')) {
            if (rows && !line.isEmpty())
                values << line.split(',').at(0).toDouble();
            rows = rows || line.startsWith("Frequency,");
        }
        return values;
    }

private slots:
    void wellFormedFile_data();
    void wellFormedFile();
    void smallerToleranceTakesMorePoints();
    void noiseEndsBeforeTheBudget();
    void stoppedRunKeepsItsRows();
    void faults_data();
    void faults();
};

void TstCliAdaptive::wellFormedFile_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("dut");
    QTest::addColumn<QString>("band");
    QTest::addColumn<int>("budget");
    QTest::addColumn<QString>("end");

    // A crystal's two resonances take the whole budget; a plain R-(RC) meets the tolerance.
    QTest::newRow("crystal") << "7660"
                             << "p(C0,R1-L1-C1)=10e-9,3,10e-3,1e-9"
                             << "1000,1000000" << 30 << "budget spent";
    QTest::newRow("R-(RC)") << "7660"
                            << "R0-p(R1,C1)=10,100,1e-6"
                            << "100,1000000" << 60 << "tolerance met";
    // Steps of 0.001 Hz at the model's lowest frequency, and a band across step changes.
    QTest::newRow("model 0 at its limits") << "7610"
                                           << "inductor"
                                           << "0.001,100000" << 25 << "";
    // A band that holds fewer settable frequencies than the budget.
    QTest::newRow("narrow band") << "7660"
                                 << "p(C0,R1-L1-C1)=10e-9,3,10e-3,1e-9"
                                 << "50250,50400" << 40 << "every settable frequency";
}

// Rows in increasing frequency, so each frequency once; each inside the model's limits and
// on its rounding step; no more rows than the budget; the progress and the end said.
void TstCliAdaptive::wellFormedFile()
{
    QFETCH(QString, model);
    QFETCH(QString, dut);
    QFETCH(QString, band);
    QFETCH(int, budget);
    QFETCH(QString, end);
    const QString out = outPath(QTest::currentDataTag());
    const Result r = runTool({"sweep", "--sim-model", model, "--sim-dut", dut, "--adaptive",
                              band + QStringLiteral(",%1").arg(budget), "--out", out});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QVector<double> values = frequencies(out);
    QVERIFY(values.size() >= 2);
    QVERIFY(values.size() <= budget);
    const ModelIndex index = model == QLatin1String("7610") ? ModelIndex::M7610 : ModelIndex::M7660;
    const SweepLimits limits = sweepLimits(index, SweepMode::Frequency);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            QVERIFY2(values.at(i) > values.at(i - 1), qPrintable(QString::number(values.at(i))));
        QVERIFY(values.at(i) >= limits.min && values.at(i) <= limits.max);
        QCOMPARE(AutoSetup::roundSetting(values.at(i), SweepMode::Frequency, index), values.at(i));
    }
    QVERIFY2(r.err.contains(QStringLiteral("point 1 of at most %1").arg(budget)),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(
                 QStringLiteral("Adaptive sweep: %1 points, %2").arg(values.size()).arg(end)),
             qPrintable(r.err));
    if (end == QLatin1String("budget spent"))
        QCOMPARE(values.size(), budget);
}

void TstCliAdaptive::smallerToleranceTakesMorePoints()
{
    QVector<qsizetype> counts;
    for (const char *tolerance : {"2", "0.5", "0.05"}) {
        const QString out = outPath("tolerance");
        const Result r = runTool({"sweep", "--sim-dut", "R0-p(R1,C1)=10,100,1e-6", "--adaptive",
                                  "100,1000000,400", "--tolerance", tolerance, "--out", out});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("tolerance met")), qPrintable(r.err));
        counts << frequencies(out).size();
    }
    QVERIFY2(counts.at(0) < counts.at(1) && counts.at(1) < counts.at(2),
             qPrintable(
                 QStringLiteral("%1 %2 %3").arg(counts.at(0)).arg(counts.at(1)).arg(counts.at(2))));
}

// A tolerance far below the readings' scatter ends the sweep at the noise, and says so.
void TstCliAdaptive::noiseEndsBeforeTheBudget()
{
    const QString out = outPath("noise");
    const Result r =
        runTool({"sweep", "--sim-dut", "R0-p(R1,C1)=10,100,1e-6", "--sim-noise", "--adaptive",
                 "100,1000000,1000", "--tolerance", "0.0001", "--out", out});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(QLatin1String("scatter of the readings")), qPrintable(r.err));
    QVERIFY(frequencies(out).size() < 1000);
}

// A stop (Ctrl+C) ends the run with every whole row kept, still each frequency once.
void TstCliAdaptive::stoppedRunKeepsItsRows()
{
    const QString out = outPath("stop");
    QProcess process;
    startTool(process, {"sweep", "--sim-pace", "--sim-dut", "resonator", "--adaptive",
                        "1000,1000000,200", "--no-settings", "--out", out});
    QVERIFY(interruptAfter(process, QStringLiteral("point 12 of at most 200")));
    const Result r = finish(process);
    QCOMPARE(r.exitCode, 7);
    QVERIFY2(r.err.contains(QLatin1String("Adaptive sweep:")) &&
                 r.err.contains(QLatin1String("points, stopped.")),
             qPrintable(r.err));
    const QByteArray content = readAll(out);
    QVERIFY(content.endsWith("\r\n"));
    const QVector<double> values = frequencies(out);
    QVERIFY(values.size() >= 12 && values.size() < 200);
    QCOMPARE(content.count("\r\n"), values.size() + 1);
    for (qsizetype i = 1; i < values.size(); ++i)
        QVERIFY(values.at(i) > values.at(i - 1));
}

void TstCliAdaptive::faults_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("with --auto") << QStringList{"--adaptive", "100,1000,10", "--auto", "1,2,3"}
                                 << QStringList{"--adaptive is a frequency sweep of its own"};
    QTest::newRow("voltage mode") << QStringList{"--mode", "volt-v", "--adaptive", "1,2,10"}
                                  << QStringList{"--mode freq"};
    QTest::newRow("two fields") << QStringList{"--adaptive", "100,1000"}
                                << QStringList{"FMIN,FMAX,MAXPOINTS"};
    QTest::newRow("one point") << QStringList{"--adaptive", "100,1000,1"}
                               << QStringList{Msg::NumericalValueOutOfRange, "2 to 5000"};
    QTest::newRow("band upside down")
        << QStringList{"--adaptive", "1000,100,10"} << QStringList{"FMIN below FMAX"};
    QTest::newRow("below the model")
        << QStringList{"--adaptive", "10,1000,10"} << QStringList{Msg::OutOfRange};
    QTest::newRow("tolerance 0") << QStringList{"--adaptive", "100,1000,10", "--tolerance", "0"}
                                 << QStringList{"--tolerance"};
    QTest::newRow("tolerance alone") << QStringList{"--auto", "100,1000,3", "--tolerance", "1"}
                                     << QStringList{"--tolerance goes with --adaptive"};
    QTest::newRow("no impedance") << QStringList{"--adaptive", "100,1000,10", "--params", "Z"}
                                  << QStringList{"give none"};
}

void TstCliAdaptive::faults()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, messages);
    const Result r = runTool(QStringList{"sweep"} + args);
    QCOMPARE(r.exitCode, 1);
    for (const QString &message : messages)
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TstCliAdaptive)
#include "tst_cliadaptive.moc"
