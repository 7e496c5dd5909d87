/*
 * Replays a stored run through the text file sink, as if its readings were arriving again. The
 * header is derived from the run and its readings, the file is opened, and then each reading is
 * written in order, with a new begin on the sink where a sweep's pass number changes. Closing with
 * end is part of success: its failure is reported like a failed write.
 */
#include "core/catalogue/RunResultFile.h"

#include "core/output/TextResultFile.h"

#include <algorithm>
#include <memory>

RunHeader runResultHeader(const CatalogueRun &run, const QVector<MeasuredReading> &readings)
{
    const RunDescription &d = run.description;
    RunHeader header;
    header.settingName = d.settingName;
    header.captions = d.parameters;
    header.units = d.units;
    header.timeColumn = d.timeColumn;
    // One reading with monitor values is enough to give the whole file its monitor columns, even
    // if the description does not ask for them.
    header.monitor = d.monitor || std::any_of(readings.begin(), readings.end(),
                                              [](const auto &r) { return !r.monitor.isEmpty(); });
    header.settingsBlock = d.settingsBlock;
    return header;
}

bool writeRunResultFile(const QString &path, const CatalogueRun &run,
                        const QVector<MeasuredReading> &readings, QString *error)
{
    auto file = std::make_shared<TextResultFile>();
    const auto failed = [&] {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file->errorString());
        file->close();
        return false;
    };
    if (!file->open(path, TextResultFile::OpenMode::Replace))
        return failed();
    // Single acquisitions append with a header before a row whose columns changed; a sweep
    // writes its settings and header again before each pass.
    const bool single = run.description.kind == RunKind::Single;
    TextFileSink sink(file, single ? TextFileSink::Rule::AppendHeaderOnChange
                                   : TextFileSink::Rule::OneRun);
    const RunHeader header = runResultHeader(run, readings);
    int pass = 0;
    // A sweep without readings still gets its settings and header; a single acquisition without
    // readings gets neither.
    if (readings.isEmpty() && !single && !sink.begin(header))
        return failed();
    for (const MeasuredReading &reading : readings) {
        // Zero means that nothing has begun yet. Sweep rows of passes 1, 1, 2 call begin before
        // the first and the third row; single acquisitions call it once, whatever their pass
        // numbers.
        if (pass == 0 || (!single && reading.pass != pass)) {
            pass = reading.pass;
            if (!sink.begin(header))
                return failed();
        }
        if (!sink.writeRow(reading))
            return failed();
    }
    if (!sink.end()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file->errorString());
        return false;
    }
    return true;
}
