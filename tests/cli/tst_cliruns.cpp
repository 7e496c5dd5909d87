#include "CliRunner.h"
#include "TestPaths.h"

#include <QtTest>

using namespace CliRunner;

// talvo-lcr-cli interval and acquire, run as processes against the simulated instrument.
class TstCliRuns : public QObject
{
    Q_OBJECT

private slots:
    void intervalToStandardOutput();
    void intervalToFileReplacesIt();
    void intervalInputsOutOfRange_data();
    void intervalInputsOutOfRange();
    void intervalCountZeroStopsOnInterrupt();
    void acquireAppendsOneRowPerLine();
    void acquireFileMessages();
};

void TstCliRuns::intervalToStandardOutput()
{
    const Result r = runTool({"interval", "--count", "2", "--monitor"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.size(), 9 + 1 + 2);
    QVERIFY(r.out.at(0).startsWith(QLatin1String("FREQ    ,")));
    QVERIFY(r.out.at(8).startsWith(QLatin1String("SPEED   ,")));
    QCOMPARE(r.out.at(9), QStringLiteral("Measurement Time,Z,deg,Vmoni,Imoni"));
    const QRegularExpression row(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d(,[^,]+){4}$"));
    QVERIFY2(row.match(r.out.at(11)).hasMatch(), qPrintable(r.out.at(11)));
    QVERIFY2(r.err.contains(QLatin1String("measurement 2 of 2")), qPrintable(r.err));
    QVERIFY(r.err.contains(QLatin1String("Measurement finished.")));
}

void TstCliRuns::intervalToFileReplacesIt()
{
    const QString path = freshTestDir(QStringLiteral("cli-interval")) + QStringLiteral("/i.csv");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content\r\n");
    }
    const Result r = runTool({"interval", "--count", "3", "--interval", "0.01", "--no-settings",
                              "--params", "Cs,D", "--out", path});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    const QList<QByteArray> lines = readAll(path).split('\n');
    QCOMPARE(lines.size(), 5); // header, three rows, nothing after the last line end
    QCOMPARE(lines.at(0), QByteArray("Measurement Time,Cs,D\r"));
    QVERIFY(lines.at(3).endsWith('\r'));
}

void TstCliRuns::intervalInputsOutOfRange_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("count 32001") << QStringList{"--count", "32001"};
    QTest::newRow("interval 99999") << QStringList{"--interval", "99999"};
    QTest::newRow("negative count") << QStringList{"--count", "-1"};
}

void TstCliRuns::intervalInputsOutOfRange()
{
    QFETCH(QStringList, options);
    const Result r = runTool(QStringList{"interval"} + options);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("Numerical value out of range")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

void TstCliRuns::intervalCountZeroStopsOnInterrupt()
{
    const QString path = freshTestDir(QStringLiteral("cli-stop")) + QStringLiteral("/s.csv");
    QProcess process;
    startTool(process,
              {"interval", "--count", "0", "--interval", "0.02", "--no-settings", "--out", path});
    QVERIFY(interruptAfter(process, QStringLiteral("measurement 3"))); // acts as Stop
    const Result r = finish(process);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.contains(QLatin1String("Measurement finished.")));
    const QByteArray content = readAll(path);
    QVERIFY(content.endsWith("\r\n")); // the measurement in progress was completed
    QVERIFY(content.count("\r\n") >= 4);
}

void TstCliRuns::acquireAppendsOneRowPerLine()
{
    const QString path = freshTestDir(QStringLiteral("cli-acquire")) + QStringLiteral("/a.csv");
    Result r = runTool({"acquire", "--trigger", "ext", "--monitor", "--out", path}, "\n\n");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, (QStringList{"1.5915k\t-89.998 ", "1.5915k\t-89.998 "}));
    r = runTool({"acquire", "--params", "Z", "--out", path}, "\n");
    QCOMPARE(r.exitCode, 0);
    const QByteArray first = "1.5915E+03,-8.9998E+01,9.9803E-01,6.2708E-04\r\n";
    QCOMPARE(readAll(path), "Z,deg,Vmoni,Imoni\r\n" + first + first + "Z\r\n1.5915E+03\r\n");
}

void TstCliRuns::acquireFileMessages()
{
    Result r = runTool({"acquire"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QLatin1String("No file name has been specified.")));
    const QString path =
        freshTestDir(QStringLiteral("cli-acquire-missing")) + QStringLiteral("/no/a.csv");
    r = runTool({"acquire", "--out", path}, "\n");
    QCOMPARE(r.exitCode, 4);
    QVERIFY2(r.err.contains(QStringLiteral("An error occurred when opening file ") + path),
             qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TstCliRuns)
#include "tst_cliruns.moc"
