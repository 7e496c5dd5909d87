#include "core/store/ConfigStore.h"

#include "TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

// The user's store lives in the configuration folder named by XDG_CONFIG_HOME.
class TestConfigStoreLocation : public QObject
{
    Q_OBJECT

private:
    QString m_configHome;

private slots:
    void initTestCase()
    {
        // Set before the first store opens: the settings back end reads the folder once.
        m_configHome = freshTestDir(QStringLiteral("configstore-location"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome));
    }

    void followsXdgConfigHome()
    {
        ConfigStore store;
        QVERIFY2(store.fileName().startsWith(m_configHome + '/'), qPrintable(store.fileName()));
        QVERIFY(store.fileName().contains("TALVO LCR RS"));
        QVERIFY(store.fileName().endsWith(".ini"));
        QVERIFY(store.checkVersion());
        QVERIFY(QFileInfo::exists(store.fileName()));
        ConfigStore again;
        QCOMPARE(again.versionNumber(), 403.0);
        again.clearAll();
    }
};

QTEST_GUILESS_MAIN(TestConfigStoreLocation)
#include "tst_configstore_location.moc"
