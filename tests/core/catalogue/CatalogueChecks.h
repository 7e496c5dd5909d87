#pragma once

#include "CatalogueFixtures.h"
#include "core/catalogue/CatalogueRecorder.h"
#include "core/catalogue/RunCatalogue.h"

#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>
#include <functional>

// The checks that hold alike for an SQLite catalogue and a PostgreSQL server.

// Runs `body` in a child process; its exit code is body's.
inline pid_t inChild(const std::function<int()> &body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

inline int exitCode(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
// A run's record, readings, outputs and fit, written and read back after a new opening.
inline void checkRoundTrip(const QString &location)
{
    RunCatalogue catalogue;
    QVERIFY2(catalogue.open(location), qPrintable(catalogue.errorString()));
    const RunDescription d = sweepDescription();
    const qint64 id = catalogue.beginRun(d);
    QVERIFY2(id > 0, qPrintable(catalogue.errorString()));
    const QVector<MeasuredReading> sent = sweepReadings(1, 9, d.start);
    QVERIFY(catalogue.addReadings(id, sent.mid(0, 4)));
    QVERIFY(catalogue.addReadings(id, sent.mid(4)));
    QVERIFY(catalogue.addOutput(id, QStringLiteral("file"), QStringLiteral("/data/a.csv")));
    QVERIFY(catalogue.addOutput(id, QStringLiteral("sheet"), QString(), QStringLiteral("Book1"),
                                QStringLiteral("Sweep 2")));
    QVERIFY(catalogue.setRecoveryFile(id, QStringLiteral("/data/runs/a.csv")));
    QCOMPARE(catalogue.run(id)->status, RunStatus::Running);
    QVERIFY(catalogue.endRun(id, RunStatus::Stopped, 9));
    const qint64 fit = catalogue.addFit(id, QStringLiteral("R-(R|C)"), {10.5, 1e3, 1.25e-9},
                                        {0.1, 2, 1e-12}, 0.031, QStringLiteral("valid"));
    QVERIFY(fit > 0);
    catalogue.close();

    QVERIFY(catalogue.open(location));
    const auto run = catalogue.run(id);
    QVERIFY(run);
    QCOMPARE(run->status, RunStatus::Stopped);
    QCOMPARE(run->rows, 9);
    QVERIFY(run->end.isValid());
    QCOMPARE(run->recoveryFile, QStringLiteral("/data/runs/a.csv"));
    const RunDescription &back = run->description;
    QCOMPARE(back.kind, d.kind);
    QCOMPARE(back.mode, d.mode);
    QCOMPARE(back.identity, d.identity);
    QCOMPARE(back.model, d.model);
    QCOMPARE(back.parameters, d.parameters);
    QCOMPARE(back.units, d.units);
    QCOMPARE(back.settingName, d.settingName);
    QCOMPARE(back.settingValues, d.settingValues);
    QCOMPARE(back.settingsBlock, d.settingsBlock);
    QCOMPARE(back.destination, d.destination);
    QCOMPARE(back.note, d.note);
    QCOMPARE(back.start, d.start);
    QCOMPARE(run->outputs.size(), 2);
    QCOMPARE(run->outputs[0].path, QStringLiteral("/data/a.csv"));
    QCOMPARE(run->outputs[1].sheet, QStringLiteral("Sweep 2"));
    QCOMPARE(run->outputs[1].workbook, QStringLiteral("Book1"));

    const QVector<MeasuredReading> readings = catalogue.readings(id);
    QCOMPARE(readings.size(), sent.size());
    for (int i = 0; i < sent.size(); ++i)
        QVERIFY2(sameReading(readings[i], sent[i]), qPrintable(QString::number(i)));
    QVERIFY(readings[6].values[0].overflow);
    QCOMPARE(readings[1].clockText(), sent[1].clockText());

    const QVector<CatalogueFit> fits = catalogue.fits(id);
    QCOMPARE(fits.size(), 1);
    QCOMPARE(fits[0].circuit, QStringLiteral("R-(R|C)"));
    QCOMPARE(fits[0].values, (QVector<double>{10.5, 1e3, 1.25e-9}));
    QCOMPARE(fits[0].errors, (QVector<double>{0.1, 2, 1e-12}));
    QCOMPARE(fits[0].rmse, 0.031);
    QCOMPARE(fits[0].validity, QStringLiteral("valid"));
}

// Two station processes, one catalogue, each run written through a recorder in blocks
// while the other writes: both keep every row.
inline void checkTwoWriters(const QString &path)
{
    constexpr int Rows = 3000;
    auto writer = [&](const QString &note) {
        return [=] {
            CatalogueRecorder recorder(path);
            RunDescription d = sweepDescription(note);
            recorder.begin(d);
            for (int i = 1; i <= Rows; ++i) {
                recorder.reading(sweepReading(i, d.start));
                if (i % 7 == 0)
                    usleep(50); // blocks of a few rows, as a paced run hands them
            }
            recorder.end(RunStatus::Complete, Rows);
            recorder.waitIdle();
            if (!recorder.problem().isEmpty())
                qWarning("%s", qPrintable(recorder.problem()));
            return recorder.problem().isEmpty() ? 0 : 1;
        };
    };
    const pid_t first = inChild(writer(QStringLiteral("two writers, station 1")));
    const pid_t second = inChild(writer(QStringLiteral("two writers, station 2")));
    QCOMPARE(exitCode(first), 0);
    QCOMPARE(exitCode(second), 0);

    RunCatalogue catalogue;
    QVERIFY(catalogue.open(path));
    RunFilter filter;
    filter.noteText = QStringLiteral("two writers");
    const QVector<CatalogueRun> runs = catalogue.runs(filter);
    QCOMPARE(runs.size(), 2);
    for (const CatalogueRun &run : runs) {
        QCOMPARE(run.status, RunStatus::Complete);
        const QVector<MeasuredReading> readings = catalogue.readings(run.id);
        QCOMPARE(readings.size(), Rows);
        QVERIFY(sameReading(readings.last(), sweepReading(Rows, run.description.start)));
    }
}
