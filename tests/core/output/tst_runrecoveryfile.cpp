#include "TestFiles.h"
#include "TestPaths.h"
#include "core/output/RunRecoveryFile.h"

#include <QDir>
#include <QLockFile>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {
// A recovery copy in `dir` with a name that sorts by `index` (the names start with the time).
QString copyPath(const QString &dir, int index)
{
    return dir + QStringLiteral("/2026%1-run.csv").arg(index, 4, 10, QLatin1Char('0'));
}

void makeCopy(const QString &path, bool saved, int daysOld = 0, bool catalogued = true)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Measurement Time,Z(ohm)\r\n12:00:00,1.0E+00\r\n");
    file.flush(); // before the time is set, or the close would set it anew
    file.setFileTime(QDateTime::currentDateTime().addDays(-daysOld),
                     QFileDevice::FileModificationTime);
    file.close();
    if (saved) {
        QFile marker(path + QStringLiteral(".saved"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
    }
    if (catalogued)
        RunRecoveryFile::markCatalogued(path);
}

// A run alive in another process: it holds the lock until `release` is written to.
struct OtherProcessRun {
    pid_t pid = -1;
    int release[2] = {-1, -1};

    explicit OtherProcessRun(const QString &csvPath)
    {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            QLockFile lock(csvPath + QStringLiteral(".lock"));
            const char held = lock.tryLock(0) ? 1 : 0;
            (void)!write(ready[1], &held, 1);
            char done;
            (void)!read(release[0], &done, 1);
            lock.unlock();
            _exit(0);
        }
        char held = 0;
        (void)!read(ready[0], &held, 1);
        ::close(ready[0]);
        ::close(ready[1]);
        if (!held)
            pid = -1;
    }
    ~OtherProcessRun()
    {
        if (pid > 0) {
            (void)!write(release[1], "x", 1);
            waitpid(pid, nullptr, 0);
        }
        ::close(release[0]);
        ::close(release[1]);
    }
};

// The lock of a run whose process ended without releasing it (a crash, a kill).
void leaveStaleLock(const QString &csvPath)
{
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(csvPath + QStringLiteral(".lock"));
        lock.tryLock(0);
        _exit(0); // no destructor: the lock file stays
    }
    int status = 0;
    waitpid(child, &status, 0);
    QVERIFY(QFileInfo::exists(csvPath + QStringLiteral(".lock")));
}
} // namespace

class TstRunRecoveryFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void pruningKeepsLiveAndUnsavedRuns();
    void copyOfARunFromOpenToClose_data();
    void copyOfARunFromOpenToClose();
    void folderThatCannotBeWritten();
};

// Ended copies whose rows reached their sheet and the catalogue: the newest FilesKept stay, and
// none older than DaysKept. A copy whose rows are not in both stays whatever its age, and so
// does a live run's copy.
void TstRunRecoveryFile::pruningKeepsLiveAndUnsavedRuns()
{
    const QString dir = freshTestDir(QStringLiteral("recovery-prune"));
    const int saved = RunRecoveryFile::FilesKept + 2;
    for (int i = 10; i < 10 + saved; ++i)
        makeCopy(copyPath(dir, i), true);
    const QString liveOld = copyPath(dir, 1);       // oldest by name and by age, still running
    const QString lostRecent = copyPath(dir, 2);    // the sheet went away, 29 days ago
    const QString lostOld = copyPath(dir, 3);       // the sheet went away, 31 days ago
    const QString crashedRecent = copyPath(dir, 4); // its process died, yesterday
    const QString crashedOld = copyPath(dir, 5);    // its process died, 40 days ago
    const QString liveElsewhere = copyPath(dir, 6); // running in another process, 50 days old
    const QString notCatalogued = copyPath(dir, 7); // in its sheet, not in the catalogue
    const QString savedOld = copyPath(dir, 8);      // in both, 31 days old
    makeCopy(liveOld, true, 60);
    makeCopy(lostRecent, false, RunRecoveryFile::DaysKept - 1);
    makeCopy(lostOld, false, RunRecoveryFile::DaysKept + 1);
    makeCopy(crashedRecent, false, 1);
    makeCopy(crashedOld, false, 40);
    makeCopy(liveElsewhere, false, 50);
    makeCopy(notCatalogued, true, 40, false);
    makeCopy(savedOld, true, RunRecoveryFile::DaysKept + 1);
    OtherProcessRun other(liveElsewhere);
    QVERIFY(other.pid > 0);
    QLockFile live(liveOld + QStringLiteral(".lock"));
    QVERIFY(live.tryLock(0));
    leaveStaleLock(crashedRecent);
    leaveStaleLock(crashedOld);

    RunRecoveryFile::prune(dir);

    for (const QString &kept :
         {liveOld, liveElsewhere, lostRecent, lostOld, crashedRecent, crashedOld, notCatalogued})
        QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
    for (const QString &gone : {savedOld})
        QVERIFY2(!QFileInfo::exists(gone), qPrintable(gone));
    // The two oldest saved copies went, with their markers; the newest FilesKept stay.
    QVERIFY(!QFileInfo::exists(copyPath(dir, 10)));
    QVERIFY(!QFileInfo::exists(copyPath(dir, 11) + QStringLiteral(".saved")));
    QVERIFY(!QFileInfo::exists(copyPath(dir, 11) + QStringLiteral(".catalogued")));
    for (int i = 12; i < 10 + saved; ++i)
        QVERIFY(QFileInfo::exists(copyPath(dir, i)));
    QVERIFY(RunRecoveryFile::runAlive(liveOld));
    QVERIFY(RunRecoveryFile::runAlive(liveElsewhere));
    QVERIFY(!QFileInfo::exists(crashedRecent + QStringLiteral(".lock"))); // a stale lock goes
    QVERIFY(QFileInfo::exists(liveOld + QStringLiteral(".lock")));
}

void TstRunRecoveryFile::copyOfARunFromOpenToClose_data()
{
    QTest::addColumn<bool>("rowsElsewhere");
    QTest::newRow("every row in the sheet") << true;
    QTest::newRow("the sheet lacks rows") << false;
}

// While open the copy is locked (a live run, never pruned); closed, the lock goes, and a marker
// says whether its rows are elsewhere. Rows are written with the result files' quoting.
void TstRunRecoveryFile::copyOfARunFromOpenToClose()
{
    QFETCH(bool, rowsElsewhere);
    RunRecoveryFile copy;
    QVERIFY(copy.open(QStringLiteral("Frequency Characteristics")));
    const QString path = copy.path();
    QVERIFY(path.startsWith(RunRecoveryFile::folder()));
    QVERIFY(copy.writeHead({{"FREQ    ", "1kHz"}}, {"Frequency", "Z(ohm)"}));
    QVERIFY(copy.writeRow({"100", "1,5"}));
    QVERIFY(copy.writeRow({"200", "=1+1"}));
    QVERIFY(copy.problem().isEmpty());
    QVERIFY(RunRecoveryFile::runAlive(path));
    RunRecoveryFile::prune(RunRecoveryFile::folder(), QDateTime::currentDateTime().addYears(1));
    QVERIFY(QFileInfo::exists(path)); // however old it looks
    copy.close(rowsElsewhere);
    QVERIFY(!RunRecoveryFile::runAlive(path));
    QCOMPARE(QFileInfo::exists(path + QStringLiteral(".saved")), rowsElsewhere);
    QCOMPARE(fileLines(path),
             (QStringList{"FREQ    ,1kHz", "Frequency,Z(ohm)", "100,\"1,5\"", "200,'=1+1"}));
    QCOMPARE(copy.path(), path); // still named after the run, for its end message
}

// A data folder that cannot be made: the copy says why, and names no file.
void TstRunRecoveryFile::folderThatCannotBeWritten()
{
    const QString dir = freshTestDir(QStringLiteral("recovery-blocked"));
    QFile blocker(dir + QStringLiteral("/home"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a plain file where the home folder would be
    blocker.close();
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(blocker.fileName()));
    const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
    RunRecoveryFile copy;
    QVERIFY(!copy.open(QStringLiteral("time")));
    QVERIFY2(copy.problem().contains(blocker.fileName()), qPrintable(copy.problem()));
    QVERIFY(copy.path().isEmpty());
    QVERIFY(!copy.writeRow({"1"}));
    QVERIFY(copy.path().isEmpty());
}

QTEST_GUILESS_MAIN(TstRunRecoveryFile)
#include "tst_runrecoveryfile.moc"
