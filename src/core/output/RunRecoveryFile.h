#pragma once

#include "core/output/TextResultFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QLockFile;

// The recovery copy of a run to a worksheet: every row, as it arrives, in a comma-separated
// text file under the program's data folder ($XDG_DATA_HOME/talvo-lcr/runs/), so that nothing
// measured is lost when the spreadsheet program goes away. The settings lines, the header and
// the rows, each line written whole with the result files' one writer (the same quoting).
//
// A lock file beside the copy ("NAME.csv.lock", held while the copy is open) tells a live run
// from an ended one; a marker ("NAME.csv.saved") says that the ended run's rows all reached
// its sheet, another ("NAME.csv.catalogued") that they are all in the catalogue of runs. A copy
// is removed only once its run has ended and its rows are in both: when FilesKept newer such
// copies exist, or when it is older than DaysKept.
class RunRecoveryFile
{
public:
    static constexpr int FilesKept = 100;
    static constexpr int DaysKept = 30;

    RunRecoveryFile();
    ~RunRecoveryFile();
    RunRecoveryFile(const RunRecoveryFile &) = delete;
    RunRecoveryFile &operator=(const RunRecoveryFile &) = delete;

    // The folder of the recovery files.
    static QString folder();

    // Prunes the folder (see above), then a new locked file named after the time and
    // `baseName` (the sheet's base name). False when it cannot be created: problem() says why.
    bool open(const QString &baseName);
    // The settings rows (name, value), then the header line.
    bool writeHead(const QVector<QStringList> &settingsRows, const QStringList &header);
    bool writeRow(const QStringList &cells);
    // The file that holds every row written so far; empty when none does (it could not be
    // created, or a write failed), so that no message names a file without the rows.
    QString path() const;
    bool isOpen() const { return m_file.isOpen(); }
    // Why the copy is not kept, for the user (empty while it holds every row).
    QString problem() const { return m_problem; }

    // The run has ended: the file is closed and its lock released; rowsElsewhere (every row
    // is in the sheet) lets a later pruning remove it. Called again, it does nothing.
    void close(bool rowsElsewhere);

    // The catalogue holds every row of the ended run whose copy is at `csvPath`.
    static void markCatalogued(const QString &csvPath);
    // Removes the copies of ended runs in `dir` as the rules above say; never a live run's.
    static void prune(const QString &dir, const QDateTime &now = QDateTime::currentDateTime());
    // Whether the copy at `csvPath` belongs to a run still alive (its lock is held by a
    // running process).
    static bool runAlive(const QString &csvPath);

private:
    bool failed(const QString &reason);

    TextResultFile m_file;
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
    QString m_problem;
};
