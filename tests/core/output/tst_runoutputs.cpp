#include "TestPaths.h"
#include "core/output/Destinations.h"
#include "core/output/JsonLinesSink.h"
#include "core/output/RunOutputs.h"
#include "core/output/TextResultFile.h"
#include "core/output/WorksheetOutput.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QtTest>

namespace {

// A whole-run output that keeps what it was told, in order.
class RunLog : public WholeRunOutput
{
public:
    void runStarted(const RunDescription &run, const RunHeader &header,
                    const QVector<WrittenOutput> &) override
    {
        log << QStringLiteral("started %1 %2 %3")
                   .arg(run.destination, run.note, header.captions.join(QLatin1Char('/')));
    }
    void readingWritten(const MeasuredReading &reading) override
    {
        log << QStringLiteral("reading %1 %2").arg(reading.index).arg(reading.values.at(0).text);
    }
    void runEnded(const RunOutcome &outcome, const QVector<WrittenOutput> &, bool) override
    {
        log << QStringLiteral("ended %1").arg(outcome.rowsWritten);
    }
    QStringList log;
};

// A worksheet that takes every row and can be made unreachable.
class Worksheet : public WorksheetOutput
{
public:
    bool begin(const CellRow &header, const QVector<CellRow> &) override
    {
        rows << cellTexts(header);
        return reachable;
    }
    void writeRow(int, const CellRow &cells) override { rows << cellTexts(cells); }
    void end(int) override {}
    QList<QStringList> rows;
    bool reachable = true;
};

MeasuredReading reading(qint64 index, const QStringList &values, const QString &setting = {})
{
    MeasuredReading r;
    r.index = index;
    r.settingValue = setting;
    r.setValues(values);
    r.clock = QDateTime(QDate(2027, 1, 1), QTime(12, 34, 56, 789), QTimeZone(3600));
    return r;
}

RunHeader header(const QString &settingName = {}, bool monitor = false)
{
    RunHeader h;
    h.settingName = settingName;
    h.captions = {QStringLiteral("Z"), QStringLiteral("deg")};
    h.units = {QStringLiteral("ohm"), QStringLiteral("deg")};
    h.monitor = monitor;
    return h;
}

} // namespace

class TstRunOutputs : public QObject
{
    Q_OBJECT
private slots:
    // Every destination has one row; the settings file's numbers stay 0, 1, 2 and a
    // command-line destination has none.
    void destinationTable()
    {
        QList<DataDestination> ids;
        QList<int> stored;
        for (const Destination &d : destinations()) {
            QVERIFY(!ids.contains(d.id));
            ids << d.id;
            if (d.stored >= 0) {
                QVERIFY(!stored.contains(d.stored));
                stored << d.stored;
                QCOMPARE(fromStored(d.stored, DataDestination::JsonLines), d.id);
            }
            QVERIFY(d.makeRunSink);
            QVERIFY(d.writesFile != d.needsSpreadsheet);
            QCOMPARE(d.keepsRecoveryCopy, d.needsSpreadsheet);
        }
        QCOMPARE(ids.size(), 4);
        QCOMPARE(toStored(DataDestination::TextFile), 0);
        QCOMPARE(toStored(DataDestination::NewSheet), 1);
        QCOMPARE(toStored(DataDestination::SheetCursor), 2);
        QCOMPARE(toStored(DataDestination::JsonLines), -1);
        for (int out : {-1, 3, 99})
            QCOMPARE(fromStored(out, DataDestination::NewSheet), DataDestination::NewSheet);
        QVERIFY(needsSpreadsheet(DataDestination::NewSheet));
        QVERIFY(needsSpreadsheet(DataDestination::SheetCursor));
        QVERIFY(!needsSpreadsheet(DataDestination::TextFile));
        QVERIFY(!needsSpreadsheet(DataDestination::JsonLines));
        QCOMPARE(destinationWord(DataDestination::SheetCursor), QStringLiteral("cursor"));
    }

    // One object a line: the time with milliseconds and offset, the set value only for a
    // swept setting, each value under its word with its number and text, null for an
    // overflow or a text without a number, the monitor values only with the monitor.
    void jsonLine()
    {
        MeasuredReading r = reading(1, {"1.5915E+04", "99999E+99"}, QStringLiteral("1000"));
        r.monitor = {MeasuredValue::fromReply("1.000E+00"), MeasuredValue::fromReply("x")};
        const QByteArray line = JsonLinesSink::line(header(QStringLiteral("Frequency"), true), r);
        QVERIFY(!line.contains('\n'));
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(line, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o.value("time").toString(), QStringLiteral("2027-01-01T12:34:56.789+01:00"));
        QCOMPARE(o.value("set").toString(), QStringLiteral("1000"));
        const QJsonObject z = o.value("values").toObject().value("Z").toObject();
        QCOMPARE(z.value("number").toDouble(), 15915.0);
        QCOMPARE(z.value("text").toString(), QStringLiteral("1.5915E+04"));
        const QJsonObject deg = o.value("values").toObject().value("deg").toObject();
        QVERIFY(deg.value("number").isNull());
        QCOMPARE(deg.value("text").toString(), QStringLiteral("99999E+99"));
        const QJsonObject monitor = o.value("monitor").toObject();
        QCOMPARE(monitor.value("Vmoni").toObject().value("number").toDouble(), 1.0);
        QVERIFY(monitor.value("Imoni").toObject().value("number").isNull());

        const QJsonObject plain =
            QJsonDocument::fromJson(JsonLinesSink::line(header(), reading(2, {"", "-9.0E+01"})))
                .object();
        QVERIFY(!plain.contains("set"));
        QVERIFY(!plain.contains("monitor"));
        QVERIFY(plain.value("values").toObject().value("Z").toObject().value("number").isNull());
        QCOMPARE(plain.value("values").toObject().value("Z").toObject().value("text").toString(),
                 QString());
    }

    // The JSON-lines destination through the one call: a line per reading, LF-ended, and the
    // file closed at the end.
    void jsonLinesFile()
    {
        const QString path = freshTestDir(QStringLiteral("run-outputs-jsonl")) + "/run.jsonl";
        RunOutputRequest request;
        request.destination = DataDestination::JsonLines;
        request.parts.file = std::make_shared<TextResultFile>();
        QVERIFY(request.parts.file->open(path, TextResultFile::OpenMode::Replace));
        const std::shared_ptr<TextResultFile> file = request.parts.file;
        const std::unique_ptr<RunOutputs> outputs = openRunOutputs(std::move(request));
        QVERIFY(outputs->begin(header()));
        QVERIFY(outputs->writeRow(reading(1, {"1.0E+03", "-4.5E+01"})));
        QVERIFY(outputs->writeRow(reading(2, {"2.0E+03", "-4.0E+01"})));
        QVERIFY(outputs->end());
        QVERIFY(!file->isOpen());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = written.readAll().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(2).isEmpty());
        QCOMPARE(QJsonDocument::fromJson(lines.at(1))
                     .object()
                     .value("values")
                     .toObject()
                     .value("Z")
                     .toObject()
                     .value("number")
                     .toDouble(),
                 2000.0);
    }

    // The outputs that keep the run whole hear of it once, of each reading its destination
    // took, and of its end, over the passes of a sweep; a reading the destination refused
    // is not theirs, and a run that never reached its destination is none.
    void wholeRunOutputs()
    {
        auto worksheet = std::make_shared<Worksheet>();
        auto log = std::make_shared<RunLog>();
        RunOutputRequest request;
        request.destination = DataDestination::NewSheet;
        request.run.note = QStringLiteral("cell 4");
        request.parts.worksheet = worksheet;
        request.wholeRunOutputs = {log};
        const std::unique_ptr<RunOutputs> outputs = openRunOutputs(std::move(request));
        QCOMPARE(outputs->description().destination, QStringLiteral("new-sheet"));
        for (int pass = 1; pass <= 2; ++pass) {
            QVERIFY(outputs->begin(header()));
            QVERIFY(outputs->writeRow(reading(pass, {QString::number(pass), "0"})));
            QVERIFY(outputs->end());
        }
        RunOutcome outcome;
        outcome.rowsWritten = 2;
        outputs->finish(outcome);
        outputs->finish(outcome);
        QCOMPARE(log->log, (QStringList{"started new-sheet cell 4 Z/deg", "reading 1 1",
                                        "reading 2 2", "ended 2"}));
        QCOMPARE(worksheet->rows.size(), 4); // a header and a row for each pass

        // The text file refuses the row once it failed.
        auto refused = std::make_shared<RunLog>();
        RunOutputRequest failing;
        failing.parts.file = std::make_shared<TextResultFile>(); // never opened
        failing.wholeRunOutputs = {refused};
        const std::unique_ptr<RunOutputs> closed = openRunOutputs(std::move(failing));
        QVERIFY(!closed->begin(header()));
        QCOMPARE(closed->failureEnd(), RunEnd::FileError);
        closed->finish({});
        QVERIFY(refused->log.isEmpty());

        // A worksheet without the program behind it ends the run at its start.
        RunOutputRequest unreachable;
        unreachable.destination = DataDestination::SheetCursor;
        const std::unique_ptr<RunOutputs> none = openRunOutputs(std::move(unreachable));
        QVERIFY(!none->begin(header()));
        QCOMPARE(none->failureEnd(), RunEnd::SpreadsheetNotFound);
    }
};

QTEST_GUILESS_MAIN(TstRunOutputs)
#include "tst_runoutputs.moc"
