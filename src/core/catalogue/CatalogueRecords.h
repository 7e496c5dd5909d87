#pragma once

#include "core/output/RunDescription.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

// The words of a run's status as the catalogue keeps them and the runs command and window
// show them.
namespace RunStatus {
inline const QString Running = QStringLiteral("running");
inline const QString Complete = QStringLiteral("complete");
inline const QString Stopped = QStringLiteral("stopped");
inline const QString SheetLost = QStringLiteral("sheet lost");
inline const QString LineFailure = QStringLiteral("line failure");
// The result file could not be written: the rows before the failure are in it.
inline const QString FileError = QStringLiteral("file error");
// A run whose process died: found at a later opening by its lock.
inline const QString EndedWithoutEnd = QStringLiteral("ended without its end");
} // namespace RunStatus

// One file, or workbook and sheet, a run wrote.
struct CatalogueOutput {
    QString kind;     // "file", "sheet", "recovery", ... as the caller names it
    QString path;     // the file, or the workbook's file when it has one
    QString workbook; // the workbook's title; empty for a file
    QString sheet;    // the sheet's name; empty for a file
};

// A run as the catalogue holds it.
struct CatalogueRun {
    qint64 id = 0;
    RunDescription description;
    QDateTime end; // invalid while running, and for a run that ended without its end
    QString status;
    qint64 rows = 0;      // the row count the run reported at its end (readings held: see
                          // RunCatalogue::readingCount)
    QString recoveryFile; // the run's recovery copy; empty: none
    QVector<CatalogueOutput> outputs;
    QString host;        // the station that recorded it
    bool synced = false; // a local run whose rows are on the lab's server
};

// What the list of runs shows: newest first.
struct RunFilter {
    QDate since;                 // runs that began on or after this day; invalid: all
    std::optional<RunKind> kind; // one kind only
    QString noteText;            // runs whose note holds this text (any case); empty: all
    int limit = 0;               // at most this many; 0: all
};

// A circuit fit stored with the run it fitted.
struct CatalogueFit {
    qint64 id = 0;
    qint64 runId = 0;
    QString circuit;        // the circuit as written ("R-(R|C)")
    QVector<double> values; // the element values, in the circuit's order
    QVector<double> errors; // their standard errors, same order
    double rmse = 0;
    QString validity; // the validity check's verdict; empty: not checked
    QDateTime made;
};

// The word of a run kind as stored and shown ("sweep", "interval", "single"), and back.
QString runKindWord(RunKind kind);
std::optional<RunKind> runKindFromWord(const QString &word);
