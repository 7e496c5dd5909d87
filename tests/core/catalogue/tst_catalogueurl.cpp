#include "TestPaths.h"
#include "core/catalogue/CatalogueUrl.h"

#include <QFile>
#include <QtTest>

class TestCatalogueUrl : public QObject
{
    Q_OBJECT

private slots:
    void parsesServerAddresses_data();
    void parsesServerAddresses();
    void settingPasswordOnlyFromAPrivateFile_data();
    void settingPasswordOnlyFromAPrivateFile();
    void commandLineRefusesAPassword();
};

void TestCatalogueUrl::parsesServerAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("shown"); // empty: refused
    QTest::newRow("host and database") << "postgresql://lab-db/runs"
                                       << ""
                                       << "lab-db" << -1 << "runs"
                                       << "postgresql://lab-db/runs";
    QTest::newRow("user, port") << "postgresql://ann@lab-db:5433/runs"
                                << "ann"
                                << "lab-db" << 5433 << "runs"
                                << "postgresql://ann@lab-db:5433/runs";
    QTest::newRow("socket folder") << "postgresql://lcr@%2Ftmp%2Fpg:6001/postgres"
                                   << "lcr"
                                   << "/tmp/pg" << 6001 << "postgres"
                                   << "postgresql://lcr@%2Ftmp%2Fpg:6001/postgres";
    QTest::newRow("password never shown") << "postgresql://ann:s3cret@lab-db/runs"
                                          << "ann"
                                          << "lab-db" << -1 << "runs"
                                          << "postgresql://ann@lab-db/runs";
    QTest::newRow("no database") << "postgresql://lab-db/"
                                 << ""
                                 << "" << -1 << ""
                                 << "";
    QTest::newRow("port not a number") << "postgresql://lab-db:54x/runs"
                                       << ""
                                       << "" << -1 << ""
                                       << "";
    QTest::newRow("port too large") << "postgresql://lab-db:70000/runs"
                                    << ""
                                    << "" << -1 << ""
                                    << "";
}

void TestCatalogueUrl::parsesServerAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, user);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, shown);
    QVERIFY(isServerLocation(text));
    QString problem;
    const auto url = parseCatalogueUrl(text, &problem);
    if (shown.isEmpty()) {
        QVERIFY(!url);
        QVERIFY(!problem.isEmpty());
        return;
    }
    QVERIFY2(url, qPrintable(problem));
    QCOMPARE(url->user, user);
    QCOMPARE(url->host, host);
    QCOMPARE(url->port, port);
    QCOMPARE(url->database, database);
    CatalogueUrl withoutPassword = *url;
    withoutPassword.password.clear();
    QCOMPARE(withoutPassword.shown(), shown);
}

void TestCatalogueUrl::settingPasswordOnlyFromAPrivateFile_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("refused");
    const int mine = int(QFile::ReadOwner | QFile::WriteOwner);
    const int shared = mine | int(QFile::ReadGroup | QFile::ReadOther);
    QTest::newRow("private file") << "postgresql://ann:s3cret@lab/runs" << mine << "s3cret"
                                  << false;
    QTest::newRow("others may read it")
        << "postgresql://ann:s3cret@lab/runs" << shared << "" << true;
    QTest::newRow("no password, shared file")
        << "postgresql://ann@lab/runs" << shared << "" << false;
    QTest::newRow("SQLite file") << "/data/lab.sqlite" << shared << "" << false;
}

void TestCatalogueUrl::settingPasswordOnlyFromAPrivateFile()
{
    QFETCH(QString, setting);
    QFETCH(int, permissions);
    QFETCH(QString, password);
    QFETCH(bool, refused);
    const QString ini = freshTestDir(QStringLiteral("catalogue-url")) + QStringLiteral("/s.ini");
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(file.setPermissions(QFile::Permissions(permissions)));
    const CatalogueChoice choice = catalogueFromSetting(setting, ini);
    QCOMPARE(choice.password, password);
    QCOMPARE(!choice.problem.isEmpty(), refused);
    QVERIFY(!choice.location.contains(QStringLiteral("s3cret")));
    QVERIFY(!choice.problem.contains(QStringLiteral("s3cret")));
    if (refused)
        QVERIFY(choice.problem.contains(QStringLiteral("chmod 600 ") + ini));
}

void TestCatalogueUrl::commandLineRefusesAPassword()
{
    const CatalogueChoice withPassword =
        catalogueFromCommandLine(QStringLiteral("postgresql://ann:s3cret@lab/runs"));
    QVERIFY(withPassword.problem.contains(QStringLiteral("PGPASSFILE")));
    QVERIFY(!withPassword.problem.contains(QStringLiteral("s3cret")));
    const CatalogueChoice plain = catalogueFromCommandLine(QStringLiteral("postgresql://lab/runs"));
    QVERIFY(plain.problem.isEmpty());
    QCOMPARE(plain.location, QStringLiteral("postgresql://lab/runs"));
}

QTEST_GUILESS_MAIN(TestCatalogueUrl)
#include "tst_catalogueurl.moc"
