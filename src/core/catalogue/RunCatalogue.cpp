/*
 * Keeps runs with their readings, outputs and fits in an SQLite file or on a PostgreSQL server,
 * through one named Qt connection per open catalogue. open() connects, prepares the connection,
 * makes missing tables and then closes runs whose process died. beginRun takes a lock file that is
 * held until endRun or close(); that lock, not the database, tells a later opening whether a
 * "running" run is alive. Methods that write return false or 0 and leave the reason in m_error,
 * while those that read give an empty result when their query fails.
 */
#include "core/catalogue/RunCatalogue.h"

#include "core/catalogue/CatalogueColumns.h"
#include "core/catalogue/CatalogueSchema.h"
#include "core/catalogue/CatalogueUrl.h"
#include "core/catalogue/RunFileRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <cmath>
#include <limits>

namespace {
using namespace CatalogueColumns;

// Tries at switching a new file to the write-ahead log, 20 ms apart.
constexpr int WalAttempts = 500;

QString lockPath(const QString &lockName)
{
    return RunCatalogue::lockFolder() + QLatin1Char('/') + lockName + QStringLiteral(".lock");
}

// Finds out whether a living process holds a run's lock by trying to take it without waiting.
// Success means nobody had it, and it is given back at once. An empty name or a missing file
// counts as not held; a lock that cannot be taken for whatever reason counts as held, so that its
// run is left alone.
bool lockHeld(const QString &lockName)
{
    if (lockName.isEmpty() || !QFileInfo::exists(lockPath(lockName)))
        return false;
    QLockFile lock(lockPath(lockName));
    // Only a lock whose process is gone is stale, however long the run has been going.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return true;
}

// runFrom reads these by position, from 0 for id to 19 for columns: a column added or moved here
// must be changed there as well.
const char *RunColumns =
    "id, kind, mode, identity, model, parameters, units, setting_name, setting_values, "
    "settings_block, destination, note, start_ms, end_ms, status, row_count, recovery_file, "
    "host, synced, columns";

// The query must stand on a row selected with RunColumns. The outputs are in another table, so
// run() and runs() add them afterwards.
CatalogueRun runFrom(const QSqlQuery &q)
{
    CatalogueRun run;
    run.id = q.value(0).toLongLong();
    RunDescription &d = run.description;
    // A kind word this program does not know reads as a sweep rather than losing the run.
    d.kind = runKindFromWord(q.value(1).toString()).value_or(RunKind::Sweep);
    d.mode = q.value(2).toString();
    d.identity = q.value(3).toString();
    d.model = q.value(4).toString();
    d.parameters = split(q.value(5).toString());
    d.units = split(q.value(6).toString());
    d.settingName = q.value(7).toString();
    d.settingValues = split(q.value(8).toString());
    d.settingsBlock = splitRows(q.value(9).toString());
    d.destination = q.value(10).toString();
    d.note = q.value(11).toString();
    d.start = timeOf(q.value(12));
    run.end = timeOf(q.value(13));
    run.status = q.value(14).toString();
    run.rows = q.value(15).toLongLong();
    run.recoveryFile = q.value(16).toString();
    run.host = q.value(17).toString();
    run.synced = q.value(18).toInt() != 0;
    // These two words must stay the ones beginRun writes, or the flags read back as false.
    const QStringList columns = split(q.value(19).toString());
    d.timeColumn = columns.contains(QLatin1String("time"));
    d.monitor = columns.contains(QLatin1String("monitor"));
    return run;
}

// Shared by the whole process, because Qt finds connections by name and a repeated name would
// replace another catalogue's connection. It is atomic so that catalogues opened on different
// threads still get different names.
std::atomic<int> connectionCount{0};

} // namespace

RunCatalogue::RunCatalogue() = default;

RunCatalogue::~RunCatalogue() { close(); }

QString RunCatalogue::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/talvo-lcr/catalogue.sqlite");
}

QString RunCatalogue::lockFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/talvo-lcr/catalogue-locks");
}

// Looks the connection up by name at each call; false keeps Qt from opening it on the way. Without
// a name the result is an invalid database, for which isOpen() is false.
QSqlDatabase RunCatalogue::database() const
{
    return m_connectionName.isEmpty() ? QSqlDatabase()
                                      : QSqlDatabase::database(m_connectionName, false);
}

bool RunCatalogue::isOpen() const { return database().isOpen(); }

// Always returns false, so that a caller can record the error and leave in one statement. A detail
// is put in brackets after the message: "what (detail)".
bool RunCatalogue::fail(const QString &what, const QString &detail)
{
    m_error = detail.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, detail);
    return false;
}

bool RunCatalogue::exec(const QString &sql)
{
    QSqlQuery q(database());
    if (q.exec(sql))
        return true;
    return fail(QStringLiteral("the catalogue %1 cannot be written").arg(m_location),
                q.lastError().text());
}

// Success leaves a transaction open, which the caller must end with commit() or rollback() on
// every way out: SQLite refuses a BEGIN inside another.
bool RunCatalogue::begin()
{
    // SQLite: take the write lock at the start, so that a second writer waits (busy timeout)
    // rather than failing when it upgrades a read.
    if (!m_server)
        return exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (database().transaction())
        return true;
    return fail(QStringLiteral("the catalogue %1 cannot be written").arg(m_location),
                database().lastError().text());
}

bool RunCatalogue::commit()
{
    if (!m_server)
        return exec(QStringLiteral("COMMIT"));
    if (database().commit())
        return true;
    return fail(QStringLiteral("the catalogue %1 cannot be written").arg(m_location),
                database().lastError().text());
}

// A failure here is not recorded, so that m_error keeps the error that led to the rollback.
void RunCatalogue::rollback()
{
    if (!m_server) {
        QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
        return;
    }
    database().rollback();
}

// Opens a server when the location begins with a PostgreSQL scheme, and otherwise an SQLite file,
// where the password plays no part. A catalogue that was open is closed first, which also releases
// the locks of its runs. After a failure no connection is left and m_error holds the reason.
bool RunCatalogue::open(const QString &location, const QString &password)
{
    close();
    m_error.clear();
    m_server = isServerLocation(location);
    // The name is given before the checks below. A refusal that comes before addDatabase clears it
    // again, so that the name stands only for a connection that was made.
    m_connectionName = QStringLiteral("talvo-lcr-catalogue-%1").arg(++connectionCount);
    if (m_server) {
        QString problem;
        const auto url = parseCatalogueUrl(location, &problem);
        if (!url) {
            m_connectionName.clear();
            return fail(QStringLiteral("the catalogue cannot be opened"), problem);
        }
        CatalogueUrl shown = *url;
        shown.password.clear();
        m_location = shown.shown();
        // An address is shown and logged: the password comes apart from it, or from libpq.
        if (!url->password.isEmpty()) {
            m_connectionName.clear();
            return fail(QStringLiteral("the catalogue %1 cannot be opened").arg(m_location),
                        QStringLiteral("a password does not belong in its address: put it in "
                                       "PGPASSFILE or ~/.pgpass"));
        }
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            m_connectionName.clear();
            return fail(QStringLiteral("the catalogue %1 cannot be opened").arg(m_location),
                        QStringLiteral("Qt's PostgreSQL driver is not installed (Debian: "
                                       "libqt6sql6-psql)"));
        }
        // With the options below, 10 s of silence and three probes 5 s apart make 25 s until a
        // dead connection is given up.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        db.setHostName(url->host);
        if (url->port > 0)
            db.setPort(url->port);
        db.setDatabaseName(url->database);
        if (!url->user.isEmpty())
            db.setUserName(url->user);
        if (!password.isEmpty())
            db.setPassword(password);
        // A server that vanishes without a word is noticed within about half a minute.
        db.setConnectOptions(
            QStringLiteral("connect_timeout=5;application_name=talvo-lcr;"
                           "keepalives=1;keepalives_idle=10;"
                           "keepalives_interval=5;keepalives_count=3"));
    } else {
        m_location = location.isEmpty() ? defaultPath() : location;
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
            m_connectionName.clear();
            return fail(QStringLiteral("the catalogue %1 cannot be opened").arg(m_location),
                        QStringLiteral("Qt's SQLite driver is not installed (Debian: "
                                       "libqt6sql6-sqlite)"));
        }
        const QString folder = QFileInfo(m_location).absolutePath();
        // SQLite makes a missing file but not the folder it lies in.
        if (!QDir().mkpath(folder)) {
            m_connectionName.clear();
            return fail(QStringLiteral("the folder %1 cannot be made").arg(folder), QString());
        }
        // The timeout is in milliseconds, so a statement waits up to 30 s for the other process
        // before it fails as busy.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_location);
        // Another station process may hold the write lock for a block: wait for it.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    }
    if (!prepareConnection()) {
        // Kept aside, so that the caller reads why the preparation failed whatever close() does.
        const QString error = m_error;
        close();
        m_error = error;
        return false;
    }
    // Needs the tables, hence its place after the preparation. What it finds or fails at does not
    // change the result of the opening.
    closeDeadRuns();
    return true;
}

// Opens the connection and sets it up before the tables are made. For SQLite the order matters:
// the journal mode cannot be switched to the write-ahead log inside the transaction that
// createSchema begins.
bool RunCatalogue::prepareConnection()
{
    QSqlDatabase db = database();
    if (!db.open())
        return fail(QStringLiteral("the catalogue %1 cannot be opened").arg(m_location),
                    db.lastError().text());
    if (!m_server) {
        // The log is switched on once, by whichever process makes the file; that switch does
        // not wait for a busy file, so a second process starting at the same moment tries again.
        QSqlQuery q(db);
        QString detail;
        bool wal = false;
        bool busy = true;
        // At most 500 tries with 499 pauses of 20 ms, just under 10 s of pauses. The loop ends
        // early as soon as a try is not busy, whether it worked or not.
        for (int attempt = 0; attempt < WalAttempts && busy; ++attempt) {
            if (attempt > 0)
                QThread::msleep(20);
            const bool answered = q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next();
            wal = answered &&
                  q.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0;
            // Only a file busy in another process is worth another try; a file system
            // without the log answers with another mode.
            busy = !answered && q.lastError().nativeErrorCode() == QLatin1String("5");
            detail = wal        ? QString()
                     : answered ? QStringLiteral("the file system keeps no such log")
                                : q.lastError().text();
            // Ends the statement's read, so that it is not still open at the next try or when the
            // schema transaction begins.
            q.finish();
        }
        // A file that cannot keep the log is refused, not used in another journal mode.
        if (!wal)
            return fail(QStringLiteral("the catalogue %1 cannot keep a write-ahead log")
                            .arg(m_location),
                        detail);
        // In WAL mode a commit survives a killed process at this level; only a power cut may
        // take the last blocks back.
        if (!exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
            return false;
        // Runs are appended, never searched while measured: a small page cache (256 KiB, not
        // SQLite's 2 MiB) keeps a measuring process lean.
        if (!exec(QStringLiteral("PRAGMA cache_size=-256")))
            return false;
    }
    // The server's notices ("already exists, skipping") are no news to a user.
    if (m_server && !exec(QStringLiteral("SET client_min_messages TO warning")))
        return false;
    return createSchema();
}

// Makes the tables and checks the version in one transaction, so that a failure leaves nothing
// half made. It runs at every opening: the statements make only what is missing, so a complete
// catalogue stays as it is.
bool RunCatalogue::createSchema()
{
    if (!begin())
        return false;
    // Two stations starting on a new server at once: one makes the tables.
    if (m_server && !exec(QStringLiteral("SELECT pg_advisory_xact_lock(7610002)"))) {
        rollback();
        return false;
    }
    for (const QString &sql : catalogueSchema(m_server)) {
        if (!exec(sql)) {
            rollback();
            return false;
        }
    }
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT value FROM catalogue_meta WHERE name = 'schema'"));
    if (!q.exec()) {
        rollback();
        return fail(QStringLiteral("the catalogue %1 cannot be read").arg(m_location),
                    q.lastError().text());
    }
    if (q.next()) {
        const int version = q.value(0).toInt();
        q.finish();
        // Only a version above this program's own is refused. The rollback also takes back
        // whatever the statements above have added to the newer catalogue.
        if (version > SchemaVersion) {
            rollback();
            return fail(QStringLiteral("the catalogue %1 is of a newer version of the program "
                                       "(schema %2; this one knows %3)")
                            .arg(m_location)
                            .arg(version)
                            .arg(SchemaVersion),
                        QString());
        }
    } else {
        // No version row means a new catalogue: it is given this program's version in the same
        // transaction as its tables.
        q.finish();
        if (!exec(QStringLiteral("INSERT INTO catalogue_meta (name, value) VALUES ('schema', "
                                 "'%1')")
                      .arg(SchemaVersion))) {
            rollback();
            return false;
        }
    }
    return commit();
}

// Does nothing harmful when called twice: without a connection name it stops after the two maps.
// Dropping the locks releases them, so a run not ended is taken for a dead one at the next
// opening. The prepared statements go before the connection they belong to.
void RunCatalogue::close()
{
    m_locks.clear();
    m_inserts.clear();
    if (m_connectionName.isEmpty())
        return;
    {
        // The block ends the life of this copy before removeDatabase, which expects that no
        // QSqlDatabase object for the connection is left.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

// Returns the new run's id, or 0 with the reason in m_error. The run is stored as "running" and
// stays so until endRun, or until a later opening finds its lock free.
qint64 RunCatalogue::beginRun(const RunDescription &d)
{
    if (!isOpen()) {
        fail(QStringLiteral("the catalogue is not open"), QString());
        return 0;
    }
    // The lock first: no later opening takes the new run for one whose process died.
    const QString lockName = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkpath(lockFolder())) {
        fail(QStringLiteral("the folder %1 cannot be made").arg(lockFolder()), QString());
        return 0;
    }
    // Until the insert has worked only this variable holds the lock, so a failure below releases
    // it on return.
    auto lock = std::make_shared<QLockFile>(lockPath(lockName));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        fail(QStringLiteral("the folder %1 may not be written to").arg(lockFolder()), QString());
        return 0;
    }
    // RETURNING hands back the new id with the insert itself, which is why next() must follow
    // exec(). The sixteen values are bound by position and must keep the order of the column list.
    QSqlQuery q(database());
    q.prepare(QStringLiteral(
        "INSERT INTO runs (kind, mode, identity, model, parameters, units, setting_name, "
        "setting_values, settings_block, destination, note, start_ms, status, host, lock_name, "
        "columns) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    q.addBindValue(runKindWord(d.kind));
    q.addBindValue(text(d.mode));
    q.addBindValue(text(d.identity));
    q.addBindValue(text(d.model));
    q.addBindValue(joined(d.parameters));
    q.addBindValue(joined(d.units));
    q.addBindValue(text(d.settingName));
    q.addBindValue(joined(d.settingValues));
    q.addBindValue(joinedRows(d.settingsBlock));
    q.addBindValue(text(d.destination));
    q.addBindValue(text(d.note));
    // A run without a valid start gets the present time, as runs() filters and sorts by this
    // column.
    const QDateTime start = d.start.isValid() ? d.start : QDateTime::currentDateTime();
    q.addBindValue(start.toMSecsSinceEpoch());
    q.addBindValue(RunStatus::Running);
    // closeDeadRuns looks only at runs of its own host, because a lock file tells nothing about
    // processes on another machine.
    q.addBindValue(text(QSysInfo::machineHostName()));
    q.addBindValue(lockName);
    // The optional columns of the run's result file, so that an export writes it again as it was.
    QStringList columns;
    if (d.timeColumn)
        columns << QStringLiteral("time");
    if (d.monitor)
        columns << QStringLiteral("monitor");
    q.addBindValue(joined(columns));
    if (!q.exec() || !q.next()) {
        fail(QStringLiteral("the catalogue %1 cannot be written").arg(m_location),
             q.lastError().text());
        return 0;
    }
    const qint64 id = q.value(0).toLongLong();
    // From here the catalogue owns the lock; endRun takes it out again by this id.
    m_locks.insert(id, lock);
    return id;
}

// Gives the prepared insert for exactly this many rows, made at its first use and kept in
// m_inserts under that number. The catalogue keeps ownership, and the pointer is good until
// close(). Null means that preparing failed, with the reason in m_error.
QSqlQuery *RunCatalogue::insertStatement(int rows)
{
    std::unique_ptr<QSqlQuery> &statement = m_inserts[rows];
    if (!statement) {
        QStringList values;
        // One group of twelve placeholders a row: a statement for 4 rows has 48.
        for (int i = 0; i < rows; ++i)
            values << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        statement = std::make_unique<QSqlQuery>(database());
        // A row that conflicts with a stored one is passed over without an error, so handing in
        // the same rows again does not fail the block.
        if (!statement->prepare(
                QStringLiteral("INSERT INTO readings (run_id, idx, pass, setting, clock_ms, "
                               "elapsed_ms, texts, n1, n2, n3, n4, monitor) VALUES %1 "
                               "ON CONFLICT DO NOTHING")
                    .arg(values.join(QStringLiteral(", "))))) {
            // The error is read before the reset destroys the statement. The emptied entry makes
            // the next call try again.
            fail(QStringLiteral("the catalogue %1 cannot be written").arg(m_location),
                 statement->lastError().text());
            statement.reset();
        }
    }
    return statement.get();
}

// Stores the block in one transaction, all rows or none. An empty block succeeds before anything
// is asked of the database.
bool RunCatalogue::addReadings(qint64 runId, const QVector<MeasuredReading> &block)
{
    if (block.isEmpty())
        return true;
    if (!isOpen())
        return fail(QStringLiteral("the catalogue is not open"), QString());
    if (!begin())
        return false;
    // Many rows a statement: the cost of a block is in the statements, not in the rows.
    EpochClock clock;
    for (qsizetype done = 0; done < block.size();) {
        // Statements of a power of two rows (1 to RowsAStatement): six prepared inserts serve
        // every block, where one for each size held a few MiB of bound values.
        int rows = RowsAStatement;
        // Halves the size until it fits what is left: with sizes from 1 to 32, a block of 45 rows
        // goes out as 32, 8, 4 and 1. At least one row is left here, so the size never falls to 0.
        while (rows > block.size() - done)
            rows /= 2;
        QSqlQuery *q = insertStatement(rows);
        if (!q) {
            rollback();
            return false;
        }
        for (int i = 0; i < rows; ++i) {
            const MeasuredReading &r = block[done + i];
            // The place of this row's first value among all the statement's placeholders: with
            // twelve columns, the third row (i = 2) starts at 24 and ends at 35.
            const int at = i * ReadingColumns;
            q->bindValue(at, runId);
            q->bindValue(at + 1, r.index);
            q->bindValue(at + 2, r.pass);
            q->bindValue(at + 3, text(r.settingValue));
            q->bindValue(at + 4, clock.column(r.clock));
            q->bindValue(at + 5, r.elapsedMs);
            q->bindValue(at + 6, textsColumn(r.values));
            // Places 7 to 10 of the row, for n1 to n4. NumberColumns must stay in step with the
            // column list, as the monitor follows at 11.
            for (int k = 0; k < NumberColumns; ++k)
                q->bindValue(at + 7 + k, numberColumn(r.values, k));
            q->bindValue(at + 11, textsColumn(r.monitor));
        }
        if (!q->exec()) {
            // The text is copied first, since finish() and rollback() come before it is used.
            // fail() is last, so the insert's own error is the one kept.
            const QString detail = q->lastError().text();
            q->finish();
            rollback();
            return fail(QStringLiteral("the catalogue %1 cannot be written").arg(m_location),
                        detail);
        }
        // Resets the statement but keeps it prepared: the next round or a later block binds new
        // values to it.
        q->finish();
        done += rows;
    }
    return commit();
}

// Inserts without looking for an equal output already stored; a caller that may repeat itself must
// compare first, as syncCatalogue does.
bool RunCatalogue::addOutput(qint64 runId, const CatalogueOutput &output)
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral(
        "INSERT INTO outputs (run_id, kind, path, workbook, sheet) VALUES (?, ?, ?, ?, ?)"));
    q.addBindValue(runId);
    q.addBindValue(text(output.kind));
    q.addBindValue(text(output.path));
    q.addBindValue(text(output.workbook));
    q.addBindValue(text(output.sheet));
    if (q.exec())
        return true;
    return fail(QStringLiteral("the catalogue %1 cannot be written").arg(m_location),
                q.lastError().text());
}

bool RunCatalogue::addOutput(qint64 runId, const QString &kind, const QString &path,
                             const QString &workbook, const QString &sheet)
{
    return addOutput(runId, CatalogueOutput{kind, path, workbook, sheet});
}

// The assignments become part of the SQL text, so they must be fixed text from this code, with the
// values passed through placeholders. The id is bound last because its placeholder comes last. An
// id that no run has still gives true, since changing no row is no SQL error.
bool RunCatalogue::update(qint64 runId, const QString &assignments, const QVariantList &values)
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("UPDATE runs SET %1 WHERE id = ?").arg(assignments));
    for (const QVariant &value : values)
        q.addBindValue(value);
    q.addBindValue(runId);
    if (q.exec())
        return true;
    return fail(QStringLiteral("the catalogue %1 cannot be written").arg(m_location),
                q.lastError().text());
}

bool RunCatalogue::setRecoveryFile(qint64 runId, const QString &path)
{
    return update(runId, QStringLiteral("recovery_file = ?"), {text(path)});
}

bool RunCatalogue::setNote(qint64 runId, const QString &note)
{
    return update(runId, QStringLiteral("note = ?"), {text(note)});
}

// Writes the end first and releases the lock after it. The other way round, another opening could
// find the run "running" with a free lock and close it as dead. An invalid end time is replaced by
// the present.
bool RunCatalogue::endRun(qint64 runId, const QString &status, qint64 rows, const QDateTime &end)
{
    const QDateTime at = end.isValid() ? end : QDateTime::currentDateTime();
    const bool done = update(runId, QStringLiteral("status = ?, end_ms = ?, row_count = ?"),
                             {status, at.toMSecsSinceEpoch(), rows});
    // Done even when the update failed, so that a later opening can close the run. A run that this
    // object did not begin has no lock here, and take() gives null.
    if (const auto lock = m_locks.take(runId))
        lock->unlock();
    return done;
}

// Builds the query from the parts of the filter that are set. Each condition with a placeholder
// adds its value at the same time, so that the two lists stay in the same order. A failed query
// gives an empty list, like a filter that matches nothing.
QVector<CatalogueRun> RunCatalogue::runs(const RunFilter &filter) const
{
    QVector<CatalogueRun> list;
    QStringList conditions;
    QVariantList values;
    // The day counts from its first moment in local time, and that moment is included.
    if (filter.since.isValid()) {
        conditions << QStringLiteral("start_ms >= ?");
        values << filter.since.startOfDay().toMSecsSinceEpoch();
    }
    if (filter.kind) {
        conditions << QStringLiteral("kind = ?");
        values << runKindWord(*filter.kind);
    }
    if (!filter.noteText.isEmpty()) {
        conditions << QStringLiteral("LOWER(note) LIKE ? ESCAPE '!'");
        QString pattern = filter.noteText.toLower();
        // The escape sign is doubled first, or it would also double the ones put in for "%" and
        // "_". "50%_a" becomes "50!%!_a", which finds those very characters and not wildcards.
        pattern.replace(QLatin1Char('!'), QStringLiteral("!!"))
            .replace(QLatin1Char('%'), QStringLiteral("!%"))
            .replace(QLatin1Char('_'), QStringLiteral("!_"));
        // Only the "%1" in the middle is replaced; the "%" on either side stays and lets the text
        // stand anywhere in the note.
        values << QStringLiteral("%%1%").arg(pattern);
    }
    QString sql = QStringLiteral("SELECT %1 FROM runs").arg(QLatin1String(RunColumns));
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The id decides between runs that began in the same millisecond, so that the order, and what
    // a limit cuts off, is definite.
    sql += QStringLiteral(" ORDER BY start_ms DESC, id DESC");
    if (filter.limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(filter.limit);
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    if (!q.exec())
        return list;
    while (q.next())
        list << runFrom(q);
    // Ends this query before addOutputsTo runs its own on the same connection.
    q.finish();
    addOutputsTo(list);
    return list;
}

void RunCatalogue::addOutputsTo(QVector<CatalogueRun> &list) const
{
    // One query for the whole list, not one a run (a server is a round trip away).
    if (list.isEmpty())
        return;
    // Points into the list itself, so the list must not grow or shrink while the map is in use.
    QHash<qint64, CatalogueRun *> byId;
    // The query asks for the span from the lowest to the highest id. For runs 3 and 90 it also
    // brings the outputs of the runs between them, which find no entry in the map and are dropped.
    qint64 first = list.first().id;
    qint64 last = first;
    for (CatalogueRun &run : list) {
        byId.insert(run.id, &run);
        first = std::min(first, run.id);
        last = std::max(last, run.id);
    }
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT run_id, kind, path, workbook, sheet FROM outputs WHERE "
                       "run_id BETWEEN ? AND ? ORDER BY id"));
    q.addBindValue(first);
    q.addBindValue(last);
    // A failure leaves the runs in the list, only without their outputs.
    if (!q.exec())
        return;
    while (q.next())
        if (CatalogueRun *run = byId.value(q.value(0).toLongLong()))
            run->outputs << CatalogueOutput{q.value(1).toString(), q.value(2).toString(),
                                            q.value(3).toString(), q.value(4).toString()};
}

QVector<CatalogueOutput> RunCatalogue::outputsOf(qint64 runId) const
{
    QVector<CatalogueOutput> outputs;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT kind, path, workbook, sheet FROM outputs WHERE run_id = ? ORDER BY id"));
    q.addBindValue(runId);
    if (!q.exec())
        return outputs;
    while (q.next())
        outputs << CatalogueOutput{q.value(0).toString(), q.value(1).toString(),
                                   q.value(2).toString(), q.value(3).toString()};
    return outputs;
}

// An unknown id and a failed query both give nullopt.
std::optional<CatalogueRun> RunCatalogue::run(qint64 runId) const
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM runs WHERE id = ?").arg(QLatin1String(RunColumns)));
    q.addBindValue(runId);
    if (!q.exec() || !q.next())
        return std::nullopt;
    CatalogueRun run = runFrom(q);
    q.finish();
    run.outputs = outputsOf(runId);
    return run;
}

// Gives the rows by index, whatever order they were stored in. An empty result may mean no rows or
// a failed query.
QVector<MeasuredReading> RunCatalogue::readings(qint64 runId) const
{
    QVector<MeasuredReading> list;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT idx, pass, setting, clock_ms, elapsed_ms, texts, n1, n2, n3, "
                       "n4, monitor FROM readings WHERE run_id = ? ORDER BY idx"));
    q.addBindValue(runId);
    if (!q.exec())
        return list;
    while (q.next()) {
        MeasuredReading r;
        r.index = q.value(0).toLongLong();
        r.pass = q.value(1).toInt();
        r.settingValue = q.value(2).toString();
        r.clock = timeOf(q.value(3));
        r.elapsedMs = q.value(4).toLongLong();
        // The texts and the four number columns together make up the values again; the monitor was
        // stored as texts alone.
        r.values = valuesOf(q.value(5), {q.value(6), q.value(7), q.value(8), q.value(9)});
        r.monitor = valuesOf(q.value(10), {});
        list << r;
    }
    return list;
}

qint64 RunCatalogue::readingCount(qint64 runId) const
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM readings WHERE run_id = ?"));
    q.addBindValue(runId);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

// MAX over no rows still answers with one row, holding NULL, which reads as 0. As rows are
// numbered from 1, 0 means that none is held.
qint64 RunCatalogue::lastReadingIndex(qint64 runId) const
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT MAX(idx) FROM readings WHERE run_id = ?"));
    q.addBindValue(runId);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

// Deletes the run and what belongs to it in one transaction, so a failure at any table leaves the
// run whole. An id without a run gives false.
bool RunCatalogue::deleteRun(qint64 runId)
{
    if (!begin())
        return false;
    // The rows that refer to the run go before the run itself.
    for (const char *table : {"readings", "outputs", "fits"}) {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE run_id = ?").arg(QLatin1String(table)));
        q.addBindValue(runId);
        if (!q.exec()) {
            const QString detail = q.lastError().text();
            rollback();
            return fail(QStringLiteral("the catalogue %1 cannot be written").arg(m_location),
                        detail);
        }
    }
    QSqlQuery q(database());
    q.prepare(QStringLiteral("DELETE FROM runs WHERE id = ?"));
    q.addBindValue(runId);
    if (!q.exec()) {
        const QString detail = q.lastError().text();
        rollback();
        return fail(QStringLiteral("the catalogue %1 cannot be written").arg(m_location), detail);
    }
    // Tells an unknown id from a deleted run; it is reported only after the commit, so that the
    // transaction is ended in both cases.
    const bool existed = q.numRowsAffected() > 0;
    if (!commit())
        return false;
    if (!existed)
        return fail(QStringLiteral("the catalogue holds no run %1").arg(runId), QString());
    return true;
}

// Returns the id of the new fit, or 0 with the reason in m_error.
qint64 RunCatalogue::addFit(qint64 runId, const QString &circuit, const QVector<double> &values,
                            const QVector<double> &errors, double rmse, const QString &validity)
{
    QSqlQuery q(database());
    q.prepare(
        QStringLiteral("INSERT INTO fits (run_id, circuit, fit_values, fit_errors, rmse, "
                       "validity, made_ms) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    q.addBindValue(runId);
    q.addBindValue(text(circuit));
    q.addBindValue(joinedNumbers(values));
    q.addBindValue(joinedNumbers(errors));
    // NaN and the infinities are stored as NULL, and fits() gives NaN for a NULL.
    q.addBindValue(std::isfinite(rmse) ? QVariant(rmse) : QVariant(QMetaType::fromType<double>()));
    q.addBindValue(text(validity));
    q.addBindValue(QDateTime::currentDateTime().toMSecsSinceEpoch());
    if (!q.exec() || !q.next()) {
        fail(QStringLiteral("the catalogue %1 cannot be written").arg(m_location),
             q.lastError().text());
        return 0;
    }
    return q.value(0).toLongLong();
}

// Gives the fits in the order they were stored; a failed query gives an empty list.
QVector<CatalogueFit> RunCatalogue::fits(qint64 runId) const
{
    QVector<CatalogueFit> list;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT id, circuit, fit_values, fit_errors, rmse, validity, made_ms "
                       "FROM fits WHERE run_id = ? ORDER BY id"));
    q.addBindValue(runId);
    if (!q.exec())
        return list;
    while (q.next()) {
        CatalogueFit fit;
        fit.id = q.value(0).toLongLong();
        fit.runId = runId;
        fit.circuit = q.value(1).toString();
        fit.values = splitNumbers(q.value(2).toString());
        fit.errors = splitNumbers(q.value(3).toString());
        fit.rmse = q.value(4).isNull() ? std::nan("") : q.value(4).toDouble();
        fit.validity = q.value(5).toString();
        fit.made = timeOf(q.value(6));
        list << fit;
    }
    return list;
}

// Ends the runs that a dead process on this host left "running": each takes the rows it lacks from
// its files, gets its new status and row count, and loses its lock file. No end time is set, as
// none is known. Returns how many were closed, and 0 also when the search itself fails.
int RunCatalogue::closeDeadRuns()
{
    struct Candidate {
        qint64 id;
        QString lockName;
    };
    // Collected first, so that the search is over before the writes below begin on the same
    // connection.
    QVector<Candidate> candidates;
    {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT id, lock_name FROM runs WHERE status = ? AND host = ?"));
        q.addBindValue(RunStatus::Running);
        q.addBindValue(text(QSysInfo::machineHostName()));
        if (!q.exec())
            return 0;
        while (q.next())
            candidates << Candidate{q.value(0).toLongLong(), q.value(1).toString()};
    }
    int closed = 0;
    for (const Candidate &c : candidates) {
        // Runs begun by this very object are alive and are passed over without trying their locks.
        if (m_locks.contains(c.id) || lockHeld(c.lockName))
            continue;
        const auto dead = run(c.id);
        if (!dead)
            continue;
        // The rows come before the new status: once that is set, the search above no longer finds
        // the run.
        addRowsFromFiles(*dead);
        // The rows it holds now are all the run has.
        if (update(c.id, QStringLiteral("status = ?, row_count = ?"),
                   {RunStatus::EndedWithoutEnd, readingCount(c.id)}))
            ++closed;
        // Does no harm if the update failed: lockHeld takes a missing file as not held, so the
        // next opening tries the run again.
        QFile::remove(lockPath(c.lockName));
    }
    return closed;
}

// Adds to a dead run the rows its files hold beyond those in the catalogue. True also when there
// was nothing to add; false only when the insert failed.
bool RunCatalogue::addRowsFromFiles(const CatalogueRun &run)
{
    // The run's own text file first (it holds every row the run measured), then its recovery
    // copy. Rows are numbered from 1 in both, as in the catalogue.
    // A single-acquisition file is appended to by every session: only the recovery copy is
    // the session's own.
    QStringList files;
    if (run.description.kind != RunKind::Single)
        for (const CatalogueOutput &output : run.outputs)
            if (output.workbook.isEmpty() && output.sheet.isEmpty() && !output.path.isEmpty())
                files << output.path;
    if (!run.recoveryFile.isEmpty())
        files << run.recoveryFile;
    // The highest index serves as the number of leading rows to skip: with 40 held and 43 in the
    // file, mid(40) gives rows 41 to 43.
    const qint64 held = lastReadingIndex(run.id);
    for (const QString &file : files) {
        const QVector<MeasuredReading> rows = readRunFileRows(file, run.description.start);
        // A file with nothing beyond the rows held, or with no rows at all, gives way to the next
        // one. The first file with more is used alone.
        if (rows.size() <= held)
            continue;
        const QVector<MeasuredReading> missing = rows.mid(held);
        return addReadings(run.id, missing);
    }
    return true;
}

// Notes which record on the server a local run belongs to, without marking it synced, so that
// syncCatalogue can complete that record.
bool RunCatalogue::setServerRunId(qint64 runId, qint64 serverRunId)
{
    return update(runId, QStringLiteral("server_id = ?"), {serverRunId});
}

// 0 stands for no known server record: a NULL column, a missing run and a failed query all read as
// 0.
qint64 RunCatalogue::serverRunId(qint64 runId) const
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT server_id FROM runs WHERE id = ?"));
    q.addBindValue(runId);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

// Leaves out runs still "running", which may yet get rows, but includes those that ended without
// their end. The lowest id comes first, so runs are sent in the order they were stored.
QVector<qint64> RunCatalogue::unsyncedRuns() const
{
    QVector<qint64> ids;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT id FROM runs WHERE synced = 0 AND status <> ? ORDER BY id"));
    q.addBindValue(RunStatus::Running);
    if (!q.exec())
        return ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// Sets the flag and the server's id in one statement, so that a run marked as synced also says
// where its copy is.
bool RunCatalogue::markSynced(qint64 runId, qint64 serverRunId)
{
    return update(runId, QStringLiteral("synced = 1, server_id = ?"), {serverRunId});
}
