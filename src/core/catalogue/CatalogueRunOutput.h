#pragma once

#include "core/output/RunOutputs.h"

#include <memory>

class CatalogueRecorder;

// The catalogue as one of a run's outputs that keep the run whole: the run's description, each
// reading its destination took, the files and sheets written and the run's end, handed to a
// recorder of the run's own (its writer thread commits them; nothing here waits for the
// database).
class CatalogueRunOutput : public WholeRunOutput
{
public:
    explicit CatalogueRunOutput(std::unique_ptr<CatalogueRecorder> recorder);
    ~CatalogueRunOutput() override;

    void runStarted(const RunDescription &run, const RunHeader &header,
                    const QVector<WrittenOutput> &written) override;
    void readingWritten(const MeasuredReading &reading) override;
    void runEnded(const RunOutcome &outcome, const QVector<WrittenOutput> &written,
                  bool rowsLost) override;

    // The catalogue's word for how a run ended.
    static QString statusOf(const RunOutcome &outcome, bool rowsLost);

private:
    void note(const QVector<WrittenOutput> &written);

    std::unique_ptr<CatalogueRecorder> m_recorder;
    QVector<WrittenOutput> m_noted; // the outputs told to the catalogue already
    qint64 m_readings = 0;
};
