#include "TestPaths.h"
#include "core/sweep/SettingListFile.h"

#include <QFile>
#include <QTest>

class TstSettingListFile : public QObject
{
    Q_OBJECT
private slots:
    void lineRules_data();
    void lineRules();
    void readAndWrite();
    void missingAndUnreadable();
};

void TstSettingListFile::lineRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("list");

    QTest::newRow("empty line skipped") << QByteArray("100\r\n\r\n1000\r\n") << "100\r\n1000\r\n";
    QTest::newRow("last line without end") << QByteArray("100\r\n200") << "100\r\n200\r\n";
    QTest::newRow("CR alone ends a line") << QByteArray("100\r200\r") << "100\r\n200\r\n";
    QTest::newRow("LF alone ends a line")
        << QByteArray("100\n200\n\n300") << "100\r\n200\r\n300\r\n";
    QTest::newRow("blanks kept as they stand")
        << QByteArray(" 1 0 \r\n  \r\n") << " 1 0 \r\n  \r\n";
    QTest::newRow("anything accepted") << QByteArray("abc,1\r\n") << "abc,1\r\n";
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("single-byte text")
        << QByteArray("1\xb5\r\n") << QString::fromLatin1("1\xb5\r\n");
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
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("100\r\n200"));
    file.close();

    QString list = QStringLiteral("unchanged");
    QCOMPARE(SettingListFile::read(path, list), SettingListFile::ReadResult::Loaded);
    QCOMPARE(list, QStringLiteral("100\r\n200\r\n"));

    // Writing replaces the content.
    QVERIFY(SettingListFile::write(path, QStringLiteral("5")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("5"));
}

void TstSettingListFile::missingAndUnreadable()
{
    const QString dir = freshTestDir(QStringLiteral("settinglistfile-missing"));
    QString list = QStringLiteral("unchanged");
    QCOMPARE(SettingListFile::read(dir + QStringLiteral("/none.txt"), list),
             SettingListFile::ReadResult::Missing);
    QCOMPARE(SettingListFile::read(dir, list), SettingListFile::ReadResult::Failed); // a folder
    QCOMPARE(list, QStringLiteral("unchanged"));
    QVERIFY(!SettingListFile::write(dir + QStringLiteral("/no/such/folder/list.txt"),
                                    QStringLiteral("1")));
}

QTEST_GUILESS_MAIN(TstSettingListFile)
#include "tst_settinglistfile.moc"
