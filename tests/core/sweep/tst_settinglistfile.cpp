/*
 * Tests how setting lists pass between files and text. The line rules are checked on bytes alone
 * through listTextFromContent, while the other tests send real files through read and write. A
 * read reports its outcome by result code and must leave the caller's list alone unless it loaded,
 * so the tests fill the list with a marker word first and look for it afterwards. What read
 * returns is list text only: whether its values make sense is for validateSettingList to decide.
 */
#include "TestPaths.h"
#include "core/sweep/SettingListFile.h"

#include <QFile>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

class TstSettingListFile : public QObject
{
    Q_OBJECT
private slots:
    void lineRules_data();
    void lineRules();
    void readAndWrite();
    void missingAndUnreadable();
    void onlyBoundedRegularFiles_data();
    void onlyBoundedRegularFiles();
};

// CR LF, CR alone and LF alone each end a line, and each line kept comes out ending in CR LF, the
// last one too. Only lines with no characters at all are dropped.
void TstSettingListFile::lineRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("list");

    QTest::newRow("empty line skipped") << QByteArray("100\r\n\r\n1000\r\n") << "100\r\n1000\r\n";
    QTest::newRow("last line without end") << QByteArray("100\r\n200") << "100\r\n200\r\n";
    QTest::newRow("CR alone ends a line") << QByteArray("100\r200\r") << "100\r\n200\r\n";
    QTest::newRow("LF alone ends a line")
        << QByteArray("100\n200\n\n300") << "100\r\n200\r\n300\r\n";
    // A line of blanks is not an empty line, so it stays. Blanks are taken out later, when the
    // list is validated.
    QTest::newRow("blanks kept as they stand")
        << QByteArray(" 1 0 \r\n  \r\n") << " 1 0 \r\n  \r\n";
    QTest::newRow("anything accepted") << QByteArray("abc,1\r\n") << "abc,1\r\n";
    QTest::newRow("empty file") << QByteArray() << "";
    // The byte B5 alone is not valid UTF-8. It has to become the one character with the same code,
    // as in Latin-1.
    QTest::newRow("single-byte text")
        << QByteArray("1\xb5\r\n") << QString::fromLatin1("1\xb5\r\n");
    // The literal is split after the mark because a hex escape takes in as many hex digits as
    // follow: joined up, BF and 100 would be read as one number.
    QTest::newRow("UTF-8 byte-order mark skipped") << QByteArray(
                                                          "\xEF\xBB\xBF"
                                                          "100\r\n200\r\n")
                                                   << "100\r\n200\r\n";
    QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << "";
    // Past the start the three bytes are ordinary text and come out as three characters, so the
    // expected list is built from Latin-1 too.
    QTest::newRow("mark only at the start") << QByteArray(
                                                   "1\r\n\xEF\xBB\xBF"
                                                   "2\r\n")
                                            << QString::fromLatin1(
                                                   "1\r\n\xEF\xBB\xBF"
                                                   "2\r\n");
}

void TstSettingListFile::lineRules()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, list);
    QCOMPARE(SettingListFile::listTextFromContent(content), list);
}

void TstSettingListFile::readAndWrite()
{
    const QString path =
        freshTestDir(QStringLiteral("settinglistfile")) + QStringLiteral("/list.txt");
    // The list is written exactly as held, no line end added.
    QVERIFY(SettingListFile::write(path, QStringLiteral("100\r\n200")));
    // Opened without the Text flag, so that line ends are compared byte for byte on platforms that
    // would otherwise translate them.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("100\r\n200"));
    // The same QFile is opened again below, and open() fails on a file that is still open.
    file.close();

    QString list = QStringLiteral("unchanged");
    QCOMPARE(SettingListFile::read(path, list), SettingListFile::ReadResult::Loaded);
    // Reading is not the exact reverse of writing: the 8 characters written come back as 10,
    // because the last line gains its CR LF.
    QCOMPARE(list, QStringLiteral("100\r\n200\r\n"));

    // Writing replaces the content.
    QVERIFY(SettingListFile::write(path, QStringLiteral("5")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("5"));
}

// A file that isn't there gives Missing, kept apart from Failed, so a caller can tell an absent
// list from one that can't be read.
void TstSettingListFile::missingAndUnreadable()
{
    const QString dir = freshTestDir(QStringLiteral("settinglistfile-missing"));
    QString list = QStringLiteral("unchanged");
    QCOMPARE(SettingListFile::read(dir + QStringLiteral("/none.txt"), list),
             SettingListFile::ReadResult::Missing);
    QCOMPARE(SettingListFile::read(dir, list), SettingListFile::ReadResult::Failed); // a folder
    // Checked once after both reads, so it covers the Missing and the Failed result together.
    QCOMPARE(list, QStringLiteral("unchanged"));
    // write has to report the failure and not create the folders on the way.
    QVERIFY(!SettingListFile::write(dir + QStringLiteral("/no/such/folder/list.txt"),
                                    QStringLiteral("1")));
}

// A kind is either a keyword, for which the test makes a file, or a device path that is used as it
// stands.
void TstSettingListFile::onlyBoundedRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("reason");
    QTest::newRow("largest valid list") << "largest" << true << "";
    QTest::newRow("FIFO") << "fifo" << false << "not a regular file";
    QTest::newRow("/dev/zero") << "/dev/zero" << false << "not a regular file";
    QTest::newRow("/dev/urandom") << "/dev/urandom" << false << "not a regular file";
    QTest::newRow("link to /dev/zero") << "link" << false << "not a regular file";
    QTest::newRow("50 MB file") << "50mb" << false << "larger than 4 MiB";
}

// Only a regular file of bounded size is read: a FIFO would block, a device never end, a huge
// file take the memory. Each ends at once with Failed (the list-file error message).
void TstSettingListFile::onlyBoundedRegularFiles()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    QFETCH(bool, loaded);
    QFETCH(QString, reason);
    const QString dir = freshTestDir(QStringLiteral("settinglistfile-bounds"));
    QString path = kind;
    if (kind == QLatin1String("largest")) {
        // 32,760 values of the longest form a frequency list uses, with blanks around them.
        path = dir + QStringLiteral("/largest.txt");
        // The block ends the life of this QFile, which flushes and closes it before the list is
        // read. Each line is 19 bytes, so the file comes to 622,440 bytes, well under the 4 MiB
        // limit.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 32760; ++i)
            file.write("  100000.000000  \r\n");
    } else if (kind == QLatin1String("fifo")) {
        path = dir + QStringLiteral("/fifo.txt");
        // Nothing ever opens the FIFO for writing, so a plain blocking open for reading would hang
        // the test here.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("link")) {
        path = dir + QStringLiteral("/zero.txt");
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("50mb")) {
        path = dir + QStringLiteral("/big.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // This makes 52,428,800 bytes against a limit of 4,194,304.
        QVERIFY(file.resize(50 * 1024 * 1024)); // sparse: no time spent writing it
    }
    QString list = QStringLiteral("unchanged");
    QString why;
    const SettingListFile::ReadResult result = SettingListFile::read(path, list, &why);
    QCOMPARE(result,
             loaded ? SettingListFile::ReadResult::Loaded : SettingListFile::ReadResult::Failed);
    // Tests both directions: a loaded list must have replaced the marker, and a refused one must
    // have left it.
    QCOMPARE(list == QLatin1String("unchanged"), !loaded);
    QVERIFY2(why.contains(reason), qPrintable(why)); // the reason is said
#else
    QSKIP("needs FIFOs and /dev/zero");
#endif
}

QTEST_GUILESS_MAIN(TstSettingListFile)
#include "tst_settinglistfile.moc"
