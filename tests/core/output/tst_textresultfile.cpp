#include "TestFiles.h"
#include "TestPaths.h"
#include "core/output/CsvField.h"
#include "core/output/TextResultFile.h"

#include <QtTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

class TstTextResultFile : public QObject
{
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void rowsAreWholeWhenTheFileCannotGrow_data();
    void rowsAreWholeWhenTheFileCannotGrow();
    void fullDeviceSaysWhy();
};

void TstTextResultFile::fields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    // Readings and list values as received, signs and exponents included.
    for (const char *number : {"1.2345E+04", "-1.5E+03", "+1E3", "-99999E+99", ".5", "100", ""})
        QTest::newRow(number) << number << number;
    QTest::newRow("plain text") << "OFF"
                                << "OFF";
    // Texts that a spreadsheet's CSV import would take for a formula stay text.
    QTest::newRow("formula") << "=1+1"
                             << "'=1+1";
    QTest::newRow("plus") << "+cmd|' /C calc'!A0"
                          << "'+cmd|' /C calc'!A0";
    QTest::newRow("minus, not a number") << "-1.5E+03x"
                                         << "'-1.5E+03x";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    QTest::newRow("tab") << "\t=1"
                         << "'\t=1";
    QTest::newRow("CR, quoted as well") << "\r=1"
                                        << "\"'\r=1\"";
    QTest::newRow("formula in the middle") << "1=1"
                                           << "1=1";
    // A comma, a quote or a line break keeps the field one field.
    QTest::newRow("comma") << "1,2"
                           << "\"1,2\"";
    QTest::newRow("quote") << "a\"b"
                           << "\"a\"\"b\"";
    QTest::newRow("formula with a comma") << "=HYPERLINK(\"x\",\"y\")"
                                          << "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\"";
}

void TstTextResultFile::fields()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(csvField(field), written);
    const QString path = freshTestDir(QStringLiteral("csv-field")) + QStringLiteral("/a.csv");
    TextResultFile file;
    QVERIFY(file.open(path, TextResultFile::OpenMode::Replace));
    QVERIFY(file.writeFields({QStringLiteral("12:00:00"), field, field}));
    file.close();
    QCOMPARE(fileBytes(path), ("12:00:00," + written + ',' + written + "\r\n").toLatin1());
}

void TstTextResultFile::rowsAreWholeWhenTheFileCannotGrow_data()
{
    QTest::addColumn<int>("limit");     // bytes the file may grow to
    QTest::addColumn<int>("wholeRows"); // rows that fit whole
    // A row is 33 bytes with its CR LF: the limit falls inside a number, on a row's end,
    // and before the first row.
    QTest::newRow("inside a number") << 110 << 3;
    QTest::newRow("on a row's end") << 99 << 3;
    QTest::newRow("before the first row") << 20 << 0;
}

// Rows are written until the file may not grow (the file-size limit, as a full disk): the file
// then ends with its last whole row, never with part of one, and the write says why.
void TstTextResultFile::rowsAreWholeWhenTheFileCannotGrow()
{
    QFETCH(int, limit);
    QFETCH(int, wholeRows);
    const QString path = freshTestDir(QStringLiteral("csv-limit")) + QStringLiteral("/a.csv");
    const QByteArray row = "12:00:00,1.2345E+04,-5.6789E-01\r\n";
    // The limit holds in a child of its own, which reports the rows written as its exit code.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending us
        const rlimit size{rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_FSIZE, &size);
        TextResultFile file;
        if (!file.open(path, TextResultFile::OpenMode::Replace))
            _exit(100);
        int written = 0;
        while (written < 10 && file.writeLine(QString::fromLatin1(row.chopped(2))))
            ++written;
        const bool said = file.errorString().contains(QLatin1String("too large"));
        file.close();
        _exit(said ? written : 101);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), wholeRows);
    QCOMPARE(fileBytes(path), row.repeated(wholeRows));
}

void TstTextResultFile::fullDeviceSaysWhy()
{
    TextResultFile file;
    QVERIFY(file.open(QStringLiteral("/dev/full"), TextResultFile::OpenMode::Append));
    QVERIFY(!file.writeFields({QStringLiteral("1.0E+00")}));
    QVERIFY2(file.errorString().contains(QLatin1String("No space left")),
             qPrintable(file.errorString()));
    QVERIFY(!file.writeFields({QStringLiteral("1.0E+00")})); // failed stays failed
}

QTEST_GUILESS_MAIN(TstTextResultFile)
#include "tst_textresultfile.moc"
