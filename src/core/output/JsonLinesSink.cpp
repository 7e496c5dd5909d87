/*
 * Writes each reading as one compact JSON object followed by a line feed, into a file that was
 * opened elsewhere and is shared with this sink. begin keeps the header, which writeRow then needs
 * to name the values and to decide whether the setting and monitor parts appear, so begin has to
 * come first. Both end and abandon close the file, but only end reports whether it had failed.
 */
#include "core/output/JsonLinesSink.h"

#include "core/output/TextResultFile.h"
#include "core/resultfile/ResultLayout.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include <QFileInfo>

namespace {

QJsonObject valueObject(const MeasuredValue &value)
{
    QJsonObject object;
    const double number = value.valueOrNaN();
    // JSON has no way to write NaN or infinity, so such a number becomes null while the text
    // beside it still shows what was received.
    object.insert(QStringLiteral("number"),
                  std::isfinite(number) ? QJsonValue(number) : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("text"), value.text);
    return object;
}

QString word(std::string_view caption)
{
    return QString::fromLatin1(caption.data(), qsizetype(caption.size()));
}

} // namespace

JsonLinesSink::JsonLinesSink(std::shared_ptr<TextResultFile> file) : m_file(std::move(file)) {}

QByteArray JsonLinesSink::line(const RunHeader &header, const MeasuredReading &reading)
{
    QJsonObject object;
    // With the offset, so that a reading is placed in time wherever the file is read.
    const QDateTime clock = reading.clock.toOffsetFromUtc(reading.clock.offsetFromUtc());
    object.insert(QStringLiteral("time"), clock.toString(Qt::ISODateWithMs));
    if (!header.settingName.isEmpty())
        object.insert(QStringLiteral("set"), reading.settingValue);
    QJsonObject values;
    // A value without a caption is named by its position counted from 1, so the second one becomes
    // "value2". Captions must differ within a row, because inserting an existing key replaces its
    // value.
    for (int k = 0; k < reading.values.size(); ++k)
        values.insert(header.captions.value(k, QStringLiteral("value%1").arg(k + 1)),
                      valueObject(reading.values.at(k)));
    object.insert(QStringLiteral("values"), values);
    // The size check guards the two at() calls below; a reading without exactly two monitor values
    // simply has no monitor part.
    if (header.monitor && reading.monitor.size() == 2) {
        QJsonObject monitor;
        monitor.insert(word(VoltageMonitorCaption), valueObject(reading.monitor.at(0)));
        monitor.insert(word(CurrentMonitorCaption), valueObject(reading.monitor.at(1)));
        object.insert(QStringLiteral("monitor"), monitor);
    }
    // Compact form puts no line breaks between the parts, which keeps one reading on one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool JsonLinesSink::begin(const RunHeader &header)
{
    m_header = header;
    return !m_file->failed();
}

bool JsonLinesSink::writeRow(const MeasuredReading &reading)
{
    return m_file->writeBytes(line(m_header, reading) + '\n');
}

bool JsonLinesSink::end()
{
    // The state is read before the file is closed, so the result speaks for the rows written so
    // far.
    const bool ok = !m_file->failed();
    m_file->close();
    return ok;
}

void JsonLinesSink::abandon() { m_file->close(); }

QString JsonLinesSink::failureDetail() const { return m_file->errorString(); }

QVector<WrittenOutput> JsonLinesSink::writtenOutputs() const
{
    return {{QStringLiteral("jsonl"), QFileInfo(m_file->path()).absoluteFilePath(), {}, {}}};
}
