/*
 * Flattens a run into comma-separated text with one header line and one line per reading. Whether
 * the setting and monitor columns exist is decided once, before the header is written, and the
 * rows follow the same two decisions, so every line has the same number of fields. Missing or
 * unusable values become empty fields and never shift the later ones. The writer builds the whole
 * text in memory and then saves it through a temporary file.
 */
#include "core/catalogue/RunTidyTable.h"

#include "core/catalogue/RunJsonText.h"

#include "core/resultfile/ResultFields.h"
#include "core/resultfile/ResultLayout.h"

#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
QString named(const QString &name, const QString &unit)
{
    return unit.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, unit);
}

// Only these three setting names have a unit; with an empty result the column is headed by the
// name alone.
QString settingUnit(const QString &settingName)
{
    if (settingName == QLatin1String("Frequency"))
        return QStringLiteral("Hz");
    if (settingName == QLatin1String("Voltage"))
        return QStringLiteral("V");
    if (settingName == QLatin1String("Current"))
        return QStringLiteral("A");
    return QString();
}

// The instrument's own digits where they are a plain decimal; the value otherwise (a reply
// with the instrument's header); nothing for an overflow or no number.
QString numberField(const MeasuredValue &value)
{
    if (value.overflow || !std::isfinite(value.number))
        return QString();
    // Keeping the text preserves trailing zeros, so "1.50" stays "1.50".
    const QString text = value.text.trimmed();
    if (isDecimalNumberText(text.toStdString()))
        return text;
    // With 17 significant digits a double reads back as exactly the same value.
    return QString::number(value.number, 'g', 17);
}

QString field(const QString &text)
{
    return QString::fromStdString(quoteResultField(text.toStdString()));
}
} // namespace

QByteArray runTidyTable(const CatalogueRun &run, const QVector<MeasuredReading> &readings)
{
    const RunDescription &d = run.description;
    const bool setting = !d.settingName.isEmpty();
    // Looks at all readings, since the columns must be known before the first row: a single
    // reading with monitor values adds both columns to the whole table.
    const bool monitor = std::any_of(readings.begin(), readings.end(),
                                     [](const MeasuredReading &r) { return !r.monitor.isEmpty(); });
    QStringList header{QStringLiteral("run"), QStringLiteral("pass"), QStringLiteral("index"),
                       QStringLiteral("time"), QStringLiteral("elapsed (s)")};
    if (setting)
        header << named(d.settingName, settingUnit(d.settingName));
    for (qsizetype k = 0; k < d.parameters.size(); ++k)
        header << named(d.parameters[k], d.units.value(k));
    // fromLatin1 reads up to the terminating null character here, so the captions must stay
    // null-terminated texts.
    if (monitor)
        header << named(QString::fromLatin1(VoltageMonitorCaption.data()), QStringLiteral("V"))
               << named(QString::fromLatin1(CurrentMonitorCaption.data()), QStringLiteral("A"));
    // Names and units are free text and may hold a comma, so they are quoted. The row fields below
    // are numbers, times or empty and go in unquoted.
    QStringList quoted;
    for (const QString &name : header)
        quoted << field(name);
    QByteArray text = quoted.join(QLatin1Char(',')).toUtf8() + '\n';

    for (const MeasuredReading &r : readings) {
        QStringList fields{QString::number(run.id), QString::number(r.pass),
                           QString::number(r.index), isoTimeText(r.clock),
                           QString::number(double(r.elapsedMs) / 1000.0, 'f', 3)};
        if (setting)
            fields << numberField(MeasuredValue::fromReply(r.settingValue));
        // Runs over the parameters and not over the reading's values: a short reading is padded
        // with empty fields, and surplus values are dropped.
        for (qsizetype k = 0; k < d.parameters.size(); ++k)
            fields << (k < r.values.size() ? numberField(r.values[k]) : QString());
        if (monitor)
            for (int k = 0; k < 2; ++k)
                fields << (k < r.monitor.size() ? numberField(r.monitor[k]) : QString());
        text += fields.join(QLatin1Char(',')).toUtf8() + '\n';
    }
    return text;
}

bool writeRunTidyTable(const QString &path, const CatalogueRun &run,
                       const QVector<MeasuredReading> &readings, QString *error)
{
    QSaveFile file(path);
    const QByteArray text = runTidyTable(run, readings);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
