/*
 * Turns the events of a run into calls on its CatalogueRecorder. runStarted opens the record and
 * names the outputs known by then, readingWritten counts and forwards a reading, and runEnded
 * names the outputs again before it closes the record with a status word and the count. The noted
 * outputs and the count are never reset, so an object serves one run.
 */
#include "core/catalogue/CatalogueRunOutput.h"

#include "core/catalogue/CatalogueRecorder.h"

#include <algorithm>

namespace {
// All four fields must agree: two sheets of one workbook are two outputs.
bool sameOutput(const WrittenOutput &a, const WrittenOutput &b)
{
    return a.kind == b.kind && a.path == b.path && a.workbook == b.workbook && a.sheet == b.sheet;
}
} // namespace

CatalogueRunOutput::CatalogueRunOutput(std::unique_ptr<CatalogueRecorder> recorder)
    : m_recorder(std::move(recorder))
{
}

// Defined here because the unique_ptr needs the complete CatalogueRecorder to delete it.
CatalogueRunOutput::~CatalogueRunOutput() = default;

void CatalogueRunOutput::runStarted(const RunDescription &run, const RunHeader &,
                                    const QVector<WrittenOutput> &written)
{
    m_recorder->begin(run);
    // The file and the recovery copy are named at once: a run whose process dies keeps them,
    // and the catalogue takes the rows it lacks from there at its next opening.
    note(written);
}

void CatalogueRunOutput::readingWritten(const MeasuredReading &reading)
{
    ++m_readings;
    m_recorder->reading(reading);
}

void CatalogueRunOutput::runEnded(const RunOutcome &outcome, const QVector<WrittenOutput> &written,
                                  bool rowsLost)
{
    // Outputs that came up during the run must reach the recorder before end(); those named at the
    // start are skipped by note().
    note(written);
    m_recorder->end(statusOf(outcome, rowsLost), m_readings);
}

void CatalogueRunOutput::note(const QVector<WrittenOutput> &written)
{
    for (const WrittenOutput &output : written) {
        if (std::any_of(m_noted.begin(), m_noted.end(),
                        [&](const WrittenOutput &known) { return sameOutput(known, output); }))
            continue;
        m_noted.append(output);
        // The recovery copy has a field of its own in the run's record, apart from the list of
        // outputs.
        if (output.kind == QLatin1String("recovery"))
            m_recorder->recoveryFile(output.path);
        else
            m_recorder->outputWritten(output.kind, output.path, output.workbook, output.sheet);
    }
}

QString CatalogueRunOutput::statusOf(const RunOutcome &outcome, bool rowsLost)
{
    // An end with a cause of its own outranks the two flags: a link failure that also lost rows is
    // "line failure". Only a finished run reaches the checks below.
    switch (outcome.end) {
        case RunEnd::LinkFailure:
            return RunStatus::LineFailure;
        case RunEnd::SpreadsheetNotFound:
            return RunStatus::SheetLost;
        case RunEnd::FileError:
            return RunStatus::FileError;
        case RunEnd::Finished:
            break;
    }
    // Lost rows outrank a stop, so a stopped run that lost rows is "sheet lost", not "stopped".
    if (rowsLost)
        return RunStatus::SheetLost;
    return outcome.stopped ? RunStatus::Stopped : RunStatus::Complete;
}
