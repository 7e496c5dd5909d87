#pragma once

#include "core/catalogue/CatalogueRecords.h"
#include "core/instrument/MeasuredReading.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <map>
#include <memory>
#include <optional>

class QLockFile;
class QSqlQuery;

// The catalogue of runs: every run's record, its readings, the files it wrote and the fits of
// it, in a database through Qt SQL. An SQLite file in the program's data folder by default
// (write-ahead logging, a busy timeout so that several processes write at once), or a lab's
// PostgreSQL server from a postgresql:// URL.
//
// One object is one connection and belongs to the thread that opened it (Qt SQL's rule).
// Each block of readings goes in one transaction. A live run holds a lock file of its own;
// opening the catalogue finds the runs of this station still "running" whose lock is no longer
// held (their process died), marks them "ended without its end" and takes the rows they lack
// from their text file or recovery copy.
class RunCatalogue
{
public:
    static constexpr int SchemaVersion = 1;

    RunCatalogue();
    ~RunCatalogue();
    RunCatalogue(const RunCatalogue &) = delete;
    RunCatalogue &operator=(const RunCatalogue &) = delete;

    // $XDG_DATA_HOME/talvo-lcr/catalogue.sqlite
    static QString defaultPath();
    // The folder of the live runs' lock files.
    static QString lockFolder();

    // Opens `location`: empty for the default SQLite file, an SQLite file's path, or
    // postgresql://[user@]host[:port]/db (host may be a socket folder, its slashes written as
    // %2F). `password` is used only for a server and only when given; otherwise libpq reads
    // PGPASSFILE or ~/.pgpass itself. Creates the schema when the database has none.
    // False with errorString() when it cannot be opened or its schema is of a newer version.
    bool open(const QString &location = QString(), const QString &password = QString());
    void close();
    bool isOpen() const;
    bool isServer() const { return m_server; }
    // The location as opened, without any password.
    QString location() const { return m_location; }
    // Why the last operation failed, for the user.
    QString errorString() const { return m_error; }

    // A new run, "running", its lock taken; its id, or 0 when it cannot be recorded.
    qint64 beginRun(const RunDescription &description);
    // The readings in one transaction: all of them or none. A reading whose index the run
    // already holds is left as it is (a block sent again after a loss).
    bool addReadings(qint64 runId, const QVector<MeasuredReading> &block);
    bool addOutput(qint64 runId, const CatalogueOutput &output);
    bool addOutput(qint64 runId, const QString &kind, const QString &path,
                   const QString &workbook = QString(), const QString &sheet = QString());
    bool setRecoveryFile(qint64 runId, const QString &path);
    bool setNote(qint64 runId, const QString &note);
    // The run has ended: its status word, end time (invalid: now) and row count; its lock
    // released.
    bool endRun(qint64 runId, const QString &status, qint64 rows,
                const QDateTime &end = QDateTime());

    // Newest first.
    QVector<CatalogueRun> runs(const RunFilter &filter = RunFilter()) const;
    std::optional<CatalogueRun> run(qint64 runId) const;
    // The readings of the run in their order, as they were measured: the texts as received,
    // their numbers, the set value, the clock time (to the millisecond) and elapsed time.
    QVector<MeasuredReading> readings(qint64 runId) const;
    qint64 readingCount(qint64 runId) const;
    // The run, its readings, outputs and fits.
    bool deleteRun(qint64 runId);

    qint64 addFit(qint64 runId, const QString &circuit, const QVector<double> &values,
                  const QVector<double> &errors, double rmse, const QString &validity);
    QVector<CatalogueFit> fits(qint64 runId) const;

    // The runs of this station left "running" by a process that died: marked "ended without
    // its end", their missing rows taken from their files. Done by open(); the count.
    int closeDeadRuns();

    // A local run whose rows were meant for a server: the id it has there (0: none yet), so
    // that a later sync completes that run rather than making another.
    bool setServerRunId(qint64 runId, qint64 serverRunId);
    // Local runs not yet on the server, ended ones only, oldest first.
    QVector<qint64> unsyncedRuns() const;
    bool markSynced(qint64 runId, qint64 serverRunId);
    qint64 serverRunId(qint64 runId) const;

    // The connection, for code of this library that needs it (the sync).
    QSqlDatabase database() const;

private:
    bool fail(const QString &what, const QString &detail);
    bool prepareConnection();
    bool createSchema();
    bool exec(const QString &sql);
    bool begin();
    bool commit();
    void rollback();
    bool update(qint64 runId, const QString &assignments, const QVariantList &values);
    QVector<CatalogueOutput> outputsOf(qint64 runId) const;
    void addOutputsTo(QVector<CatalogueRun> &list) const;
    qint64 lastReadingIndex(qint64 runId) const;
    bool addRowsFromFiles(const CatalogueRun &run);
    // The prepared insert of `rows` readings (at most RowsAStatement).
    QSqlQuery *insertStatement(int rows);

    static constexpr int RowsAStatement = 32;

    QString m_connectionName;
    QString m_location;
    QString m_error;
    bool m_server = false;
    QHash<qint64, std::shared_ptr<QLockFile>> m_locks;
    std::map<int, std::unique_ptr<QSqlQuery>> m_inserts; // prepared, by readings a statement
};
