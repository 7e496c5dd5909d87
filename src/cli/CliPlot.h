#pragma once

#include "cli/ChartOptions.h"
#include "core/instrument/RunObserver.h"
#include "core/params/ParamSelection.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QVector>

#include <mutex>

struct PlotSetup;

// --plot FILE of sweep and interval: the run's graph drawn offscreen at its end, as a PNG or
// SVG picture, with the chart options (GraphOptions) or plain axes.
namespace Cli {

void addPlotOption(QCommandLineParser &parser);
// Whether the command line asks for a picture (the tool then starts with a window system).
bool argumentsAskForPlot(int argc, char *argv[]);
// Checks the --plot name before anything is measured. False after printing why.
bool plotPathValid(const QCommandLineParser &parser);

// When a picture is asked for, keeps the readings for it (beside the run's other observers,
// through RunObservers). The rows kept are bounded: past MaxRows every second one is dropped and
// from then on only every second (fourth, ...) row is taken, so a run of any length draws its
// whole course in a fixed amount of memory. Without a picture nothing is kept.
class RowRecorder : public RunObserver
{
public:
    static constexpr qsizetype MaxRows = 8192;

    explicit RowRecorder(bool keep) : m_keep(keep) {}

    void rowMeasured(const MeasuredReading &row) override;

    QVector<MeasuredReading> rows() const;

private:
    const bool m_keep;
    mutable std::mutex m_mutex;
    QVector<MeasuredReading> m_rows;
    qint64 m_seen = 0;   // rows reported so far
    qint64 m_stride = 1; // one row kept of every m_stride
};

// The graph of the run's measured parameters (captions and units of the value rows).
PlotSetup plotSetup(const GraphOptions &chart, const ParamSelection &selection,
                    ModelIndex modelIndex);

// Draws the rows into the --plot file when one is asked for. Returns ExitOk or, after
// printing why, ExitFileError.
int writePlot(const QCommandLineParser &parser, const PlotSetup &setup,
              const QVector<MeasuredReading> &rows);

} // namespace Cli
