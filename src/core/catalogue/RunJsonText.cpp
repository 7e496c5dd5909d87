/*
 * Builds the JSON form of a run and saves it. The object describing the run comes first, with the
 * point count handed in by the caller; the full text adds one object per reading to it, and the
 * writer puts that text into a file. Small helpers turn times and measured values into JSON
 * values, so that an invalid time or a number that is not finite becomes null everywhere in the
 * same way. QJsonObject keeps its keys sorted, so the order of the inserts does not set the order
 * in the file.
 */
#include "core/catalogue/RunJsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <cmath>

namespace {
QJsonValue timeValue(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(isoTimeText(time)) : QJsonValue(QJsonValue::Null);
}

// JSON has no notation for NaN or infinity, so both become null. The reply's text is stored beside
// the numbers, which keeps what was received.
QJsonValue numberValue(const MeasuredValue &value)
{
    const double number = value.valueOrNaN();
    return std::isfinite(number) ? QJsonValue(number) : QJsonValue(QJsonValue::Null);
}

QJsonArray texts(const QStringList &list) { return QJsonArray::fromStringList(list); }
} // namespace

QString isoTimeText(const QDateTime &time)
{
    // The quoted T is taken literally, and zzz pads to three digits: 5 ms is written as .005. No
    // zone offset is added, so a reader must know that the time is local.
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) : QString();
}

QJsonObject runJsonObject(const CatalogueRun &run, qint64 points)
{
    const RunDescription &d = run.description;
    QJsonObject o;
    o.insert(QStringLiteral("id"), run.id);
    o.insert(QStringLiteral("kind"), runKindWord(d.kind));
    o.insert(QStringLiteral("mode"), d.mode);
    o.insert(QStringLiteral("start"), timeValue(d.start));
    o.insert(QStringLiteral("end"), timeValue(run.end));
    o.insert(QStringLiteral("status"), run.status);
    o.insert(QStringLiteral("points"), points);
    o.insert(QStringLiteral("note"), d.note);
    o.insert(QStringLiteral("model"), d.model);
    o.insert(QStringLiteral("identity"), d.identity);
    o.insert(QStringLiteral("destination"), d.destination);
    o.insert(QStringLiteral("host"), run.host);
    QJsonArray columns;
    for (qsizetype k = 0; k < d.parameters.size(); ++k) {
        QJsonObject column;
        column.insert(QStringLiteral("name"), d.parameters[k]);
        // value(k) gives an empty string when the list of units is shorter than the list of
        // parameters, where an index would run past its end.
        column.insert(QStringLiteral("unit"), d.units.value(k));
        columns.append(column);
    }
    o.insert(QStringLiteral("parameters"), columns);
    o.insert(QStringLiteral("setting_name"), d.settingName);
    o.insert(QStringLiteral("setting_values"), texts(d.settingValues));
    QJsonArray settings;
    for (const QStringList &row : d.settingsBlock) {
        QJsonObject setting;
        setting.insert(QStringLiteral("name"), row.value(0));
        setting.insert(QStringLiteral("value"), row.value(1));
        settings.append(setting);
    }
    o.insert(QStringLiteral("settings"), settings);
    QJsonArray outputs;
    for (const CatalogueOutput &output : run.outputs) {
        QJsonObject item;
        item.insert(QStringLiteral("kind"), output.kind);
        item.insert(QStringLiteral("path"), output.path);
        item.insert(QStringLiteral("workbook"), output.workbook);
        item.insert(QStringLiteral("sheet"), output.sheet);
        outputs.append(item);
    }
    o.insert(QStringLiteral("outputs"), outputs);
    o.insert(QStringLiteral("recovery_file"), run.recoveryFile);
    return o;
}

QByteArray runJsonText(const CatalogueRun &run, const QVector<MeasuredReading> &readings)
{
    // The count comes from the same list as the rows below, so "points" agrees with the length of
    // "rows".
    QJsonObject root = runJsonObject(run, readings.size());
    QJsonArray rows;
    for (const MeasuredReading &r : readings) {
        QJsonObject row;
        row.insert(QStringLiteral("pass"), r.pass);
        row.insert(QStringLiteral("index"), r.index);
        row.insert(QStringLiteral("time"), timeValue(r.clock));
        row.insert(QStringLiteral("elapsed_s"), double(r.elapsedMs) / 1000.0);
        row.insert(QStringLiteral("setting"), r.settingValue);
        QJsonArray values;
        for (const MeasuredValue &v : r.values)
            values.append(numberValue(v));
        row.insert(QStringLiteral("values"), values);
        row.insert(QStringLiteral("texts"), texts(r.valueTexts()));
        // Without monitor values both keys are left out of the row, so a reader must test for them
        // and not expect an empty array.
        if (!r.monitor.isEmpty()) {
            QJsonArray monitor;
            for (const MeasuredValue &v : r.monitor)
                monitor.append(numberValue(v));
            row.insert(QStringLiteral("monitor"), monitor);
            row.insert(QStringLiteral("monitor_texts"), texts(r.monitorTexts()));
        }
        rows.append(row);
    }
    root.insert(QStringLiteral("rows"), rows);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool writeRunJson(const QString &path, const CatalogueRun &run,
                  const QVector<MeasuredReading> &readings, QString *error)
{
    QSaveFile file(path);
    const QByteArray text = runJsonText(run, readings);
    // The tests run from left to right and stop at the first failure. QSaveFile writes to a
    // temporary file and puts it in place only on commit, so a failed or short write leaves an
    // existing file at path as it was. The caller must pass a valid error pointer.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
