#pragma once

#include "core/output/RunSink.h"

#include <memory>

class TextResultFile;

// A file of readings, one JSON object a line (UTF-8, LF), for programs that read runs:
//   {"time":"2027-01-01T12:34:56.789+01:00","set":"1000",
//    "values":{"Z":{"number":15915,"text":"1.5915E+04"},...},
//    "monitor":{"Vmoni":{...},"Imoni":{...}}}
// time is the clock time of the reading (ISO 8601 with milliseconds and the UTC offset); set
// the value set as in the setting list (only for a swept setting); each value under its
// parameter word with its number (null for an overflow or a text that holds no number) and its
// text as received; monitor only for a run that reads the monitor values. No settings block
// and no header line; each line is one write call, as in a result file.
class JsonLinesSink : public RunSink
{
public:
    explicit JsonLinesSink(std::shared_ptr<TextResultFile> file);

    // The line of one reading (without its line end).
    static QByteArray line(const RunHeader &header, const MeasuredReading &reading);

    bool begin(const RunHeader &header) override;
    bool writeRow(const MeasuredReading &reading) override;
    bool end() override;
    void abandon() override;
    RunEnd failureEnd() const override { return RunEnd::FileError; }
    QString failureDetail() const override;
    QVector<WrittenOutput> writtenOutputs() const override;

private:
    std::shared_ptr<TextResultFile> m_file;
    RunHeader m_header;
};
