#include "CliRunner.h"
#include "GoldenFile.h"
#include "TestPaths.h"

#include <QRegularExpression>
#include <QtTest>

using namespace CliRunner;

// Sweep, interval and single-acquisition runs of the tool against the simulated instrument of
// every model, each result file with the tool's exit code and messages compared byte for byte
// with a reference under tests/golden/runs/. The clock time of an interval row is the only
// text that changes from run to run, and the simulated instrument's pseudo-terminal; they are
// written as "hh:mm:ss" and "/dev/pts/N" before comparing.
class TstGoldenRuns : public QObject
{
    Q_OBJECT
private slots:
    void runsAsBefore_data();
    void runsAsBefore();
};

namespace {

struct Run {
    const char *name;
    QStringList args;
    QByteArray input;
};

// Each model's runs: a frequency sweep over its own range, the level sweeps, an interval and a
// single acquisition run, and a selection with Delt (measured by the 7660 variant 16 only).
QList<Run> runsFor(const QString &autoFrequency, const QString &params)
{
    return {
        {"sweep freq",
         {"sweep", "--mode", "freq", "--auto", autoFrequency, "--params", params},
         {}},
        {"sweep freq lin",
         {"sweep", "--mode", "0", "--auto", autoFrequency.section(',', 0, 2) + ",lin",
          "--no-settings"},
         {}},
        {"sweep volt-v", {"sweep", "--mode", "volt-v", "--auto", "0.01,1,5", "--monitor"}, {}},
        {"sweep volt-cv", {"sweep", "--mode", "volt-cv", "--auto", "0.01,1,3"}, {}},
        {"sweep curr-cc", {"sweep", "--mode", "curr-cc", "--auto", "0.0002,0.02,5,log"}, {}},
        {"interval", {"interval", "--count", "3", "--monitor", "--params", params}, {}},
        {"acquire", {"acquire", "--monitor", "--params", params}, "\n\n"},
        {"acquire Delt", {"acquire", "--params", "Z,Delt"}, "\n"},
    };
}

QByteArray masked(QByteArray text, const QString &dir)
{
    static const QRegularExpression clock(QStringLiteral("(^|\n)\\d\\d:\\d\\d:\\d\\d,"));
    static const QRegularExpression pty(QStringLiteral("/dev/pts/\\d+"));
    QString latin = QString::fromLatin1(text);
    latin.replace(clock, QStringLiteral("\\1hh:mm:ss,"));
    latin.replace(pty, QStringLiteral("/dev/pts/N"));
    latin.replace(dir, QStringLiteral("<dir>"));
    return latin.toLatin1();
}

} // namespace

void TstGoldenRuns::runsAsBefore_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("autoFrequency");
    QTest::addColumn<QString>("params");
    QTest::newRow("7610") << "7610"
                          << "0"
                          << "10,100000,9,log"
                          << "Z,deg,Rs,X";
    QTest::newRow("7640") << "7640"
                          << "0"
                          << "42,5000000,9,log"
                          << "Cs,D";
    QTest::newRow("7660") << "7660"
                          << "0"
                          << "42,5000000,9,log"
                          << "Z,deg";
    QTest::newRow("7680") << "7680"
                          << "0"
                          << "100000,10000000,9,log"
                          << "Ls,Q,Rs";
    QTest::newRow("7660-16") << "7660"
                             << "16"
                             << "4,1000000,9,log"
                             << "Z,deg,Delt";
    QTest::newRow("other") << "7620"
                           << "0"
                           << "42,5000000,9,log"
                           << "Cp,Rp";
}

void TstGoldenRuns::runsAsBefore()
{
    QFETCH(QString, model);
    QFETCH(QString, variant);
    QFETCH(QString, autoFrequency);
    QFETCH(QString, params);
    const QString dir = freshTestDir(QStringLiteral("golden-") + QTest::currentDataTag());
    QByteArray record;
    int n = 0;
    for (const Run &run : runsFor(autoFrequency, params)) {
        const QString path = dir + QStringLiteral("/run%1.csv").arg(++n);
        const QStringList args =
            run.args + QStringList{"--sim-model", model, "--sim-variant", variant, "--out", path};
        const Result r = runTool(args, run.input);
        record += "### " + QByteArray(run.name) + ": exit " + QByteArray::number(r.exitCode) +
                  "\n--- file\n" + readAll(path) + "--- standard output\n" +
                  r.out.join('\n').toLatin1() + "\n--- standard error\n" + r.err.toLocal8Bit() +
                  "\n";
    }
    QString why;
    QVERIFY2(GoldenFile::matches(QStringLiteral("runs/") + QTest::currentDataTag() +
                                     QStringLiteral(".txt"),
                                 masked(record, dir), &why),
             qPrintable(why));
}

QTEST_GUILESS_MAIN(TstGoldenRuns)
#include "tst_goldenruns.moc"
