#include "CliRunner.h"
#include "OfficeFixture.h"
#include "TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace CliRunner;

// talvo-lcr-cli writing into LibreOffice Calc: a headless office that this suite starts and
// ends, reached by the tool on the office's pipe; each run saves a copy of the workbook, read
// back with read_workbook.py.
class TstCliSheet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sweepToNewSheetWithChart();
    void intervalAndAcquireAtTheCursor();
    void officeCannotBeReached_data();
    void officeCannotBeReached();

private:
    Result runAgainstOffice(QStringList args, const QByteArray &input = {});
    static QJsonArray readWorkbook(const QString &path);

    OfficeFixture m_office;
};

namespace {

QJsonObject sheetNamed(const QJsonArray &sheets, const QString &name)
{
    for (const QJsonValue &v : sheets)
        if (v.toObject().value("name").toString() == name)
            return v.toObject();
    return {};
}

QString text(const QJsonObject &cells, const char *cell)
{
    return cells.value(QLatin1String(cell)).toObject().value("value").toString();
}

bool isNumber(const QJsonObject &cells, const char *cell)
{
    return cells.value(QLatin1String(cell)).toObject().value("number").toBool();
}

} // namespace

void TstCliSheet::initTestCase()
{
    QString error;
    QVERIFY2(m_office.start(&error), qPrintable(error));
}

void TstCliSheet::cleanupTestCase() { m_office.stop(); }

// The tool on the suite's office (an office it did not start, so it stays open).
Result TstCliSheet::runAgainstOffice(QStringList args, const QByteArray &input)
{
    args << "--office-pipe" << m_office.options().pipeName;
    QProcess process;
    startTool(process, args);
    process.write(input);
    process.closeWriteChannel();
    return finish(process, 120000);
}

QJsonArray TstCliSheet::readWorkbook(const QString &path)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READ_WORKBOOK_SCRIPT), path});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning() << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput())
        .object()
        .value("sheets")
        .toArray();
}

void TstCliSheet::sweepToNewSheetWithChart()
{
    const QString book = freshTestDir(QStringLiteral("cli-sheet-sweep")) + "/sweep.xlsx";
    const Result r = runAgainstOffice({"sweep", "--mode", "freq", "--auto", "100,100000,7,log",
                                       "--params", "Z,deg,Rs,X", "--sheet", "new", "--graph",
                                       "--x-log", "--secondary", "deg", // by name
                                       "--workbook-out", book});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    const QJsonArray sheets = readWorkbook(book);
    QVERIFY(!sheets.isEmpty());
    // The new sheet goes in front of the workbook's own.
    QCOMPARE(sheets.first().toObject().value("name").toString(),
             QStringLiteral("Frequency Characteristics 1"));
    const QJsonObject sheet = sheets.first().toObject();
    const QJsonObject cells = sheet.value("cells").toObject();
    QCOMPARE(text(cells, "A1"), QStringLiteral("Frequency"));
    QCOMPARE(text(cells, "B1"), QStringLiteral("Z(ohm)"));
    QCOMPARE(text(cells, "C1"), QStringLiteral("deg(deg)"));
    QCOMPARE(text(cells, "E1"), QStringLiteral("X(ohm)"));
    // Seven rows of numbers, the first at 100 Hz; nothing below them in the data columns.
    QVERIFY(isNumber(cells, "A2"));
    QCOMPARE(text(cells, "A2").toDouble(), 100.0);
    QCOMPARE(text(cells, "A8").toDouble(), 100000.0);
    for (const char *cell : {"B2", "C2", "D5", "E8"})
        QVERIFY2(isNumber(cells, cell), cell);
    QVERIFY(!cells.contains("A9"));
    // The settings block beside the data: names in column J, values in K.
    QVERIFY(!text(cells, "J2").isEmpty());

    const QJsonArray charts = sheet.value("charts").toArray();
    QCOMPARE(charts.size(), 1);
    const QJsonObject chart = charts.first().toObject();
    QCOMPARE(chart.value("series").toInt(), 4);
    QVERIFY(chart.value("logarithmic").toBool());
    QVERIFY(chart.value("scientificTicks").toBool());
    QVERIFY(chart.value("secondaryRight").toBool()); // deg on the secondary axis
    QVERIFY(chart.value("legend").toBool());         // naming the four series
}

// An interval run writes its header and rows at the active cell; the single acquisitions
// that follow write at the cursor where the interval run left it.
void TstCliSheet::intervalAndAcquireAtTheCursor()
{
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-cursor"));
    Result r = runAgainstOffice({"interval", "--count", "3", "--interval", "0", "--params", "Z,deg",
                                 "--sheet", "cursor", "--workbook-out", dir + "/interval.xlsx"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QJsonArray sheets = readWorkbook(dir + "/interval.xlsx");
    QVERIFY(!sheets.isEmpty());
    const QString active = sheets.first().toObject().value("name").toString();
    QJsonObject cells = sheets.first().toObject().value("cells").toObject();
    QCOMPARE(text(cells, "A1"), QStringLiteral("Measurement Time"));
    QCOMPARE(text(cells, "B1"), QStringLiteral("Z(ohm)"));
    QCOMPARE(text(cells, "C1"), QStringLiteral("deg(deg)"));
    QVERIFY(isNumber(cells, "B4"));
    QVERIFY(isNumber(cells, "C4"));

    r = runAgainstOffice({"acquire", "--params", "Z,deg", "--sheet", "cursor", "--workbook-out",
                          dir + "/acquire.xlsx"},
                         "\n\n");
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out.size(), 2); // each row's display texts
    sheets = readWorkbook(dir + "/acquire.xlsx");
    cells = sheetNamed(sheets, active).value("cells").toObject();
    QCOMPARE(text(cells, "A1"), QStringLiteral("Z"));
    QCOMPARE(text(cells, "B1"), QStringLiteral("deg"));
    QVERIFY(isNumber(cells, "A2"));
    QVERIFY(isNumber(cells, "B3"));
}

void TstCliSheet::officeCannotBeReached_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("sweep") << QStringList{"sweep",      "--mode",  "freq", "--auto",
                                          "100,1000,3", "--sheet", "new",  "--graph"};
    QTest::newRow("interval") << QStringList{"interval", "--count", "2", "--sheet", "cursor"};
    QTest::newRow("acquire") << QStringList{"acquire", "--sheet", "cursor"};
}

// No office listens on the pipe and none can be started: exit code 5 and the message, before
// any row is measured.
void TstCliSheet::officeCannotBeReached()
{
    QFETCH(QStringList, args);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALVO_LCR_SOFFICE", "/nonexistent/soffice");
    env.remove("DISPLAY");
    process.setProcessEnvironment(env);
    const QString unusedPipe =
        QStringLiteral("talvo_lcr_test_unused_%1").arg(QCoreApplication::applicationPid());
    startTool(process, args << "--office-pipe" << unusedPipe);
    process.write("\n");
    process.closeWriteChannel();
    const Result r = finish(process, 60000);
    QCOMPARE(r.exitCode, 5);
    QVERIFY2(r.err.contains("LibreOffice Calc"), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TstCliSheet)
#include "tst_clisheet.moc"
