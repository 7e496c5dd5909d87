/*
 * Carries a run's picture from the command line to the file. The option is looked for in the raw
 * arguments and its file name checked, RowRecorder keeps a bounded sample of the readings as they
 * are reported, and plotSetup adds captions, units and axes. writePlot then hands all of it to the
 * picture module's drawer.
 */
#include "cli/CliPlot.h"

#include "cli/CliCommon.h"
#include "cli/CliRun.h"
#include "core/params/ValueRows.h"
#include "plot/PictureModule.h"

#include <QFileInfo>

#include <cstring>

namespace {
constexpr int PictureWidth = 1000;
constexpr int PictureHeight = 700;
} // namespace

namespace Cli {

void addPlotOption(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        QStringLiteral("plot"),
        QStringLiteral("Draw the run's graph into FILE (.png or .svg) at its end, with the chart "
                       "options (--x-log, --y-log, --y2-log, --cole-cole, --no-invert, "
                       "--secondary)."),
        QStringLiteral("FILE")));
}

// Works on the raw arguments, without a parser. "--plot" and "--plot=x.png" match, while
// "--plotter" does not, since the 7 characters compared include the equals sign.
bool argumentsAskForPlot(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--plot") == 0 || std::strncmp(argv[i], "--plot=", 7) == 0)
            return true;
    return false;
}

bool plotPathValid(const QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("plot")))
        return true;
    const QString suffix = QFileInfo(parser.value(QStringLiteral("plot"))).suffix().toLower();
    if (suffix == QLatin1String("png") || suffix == QLatin1String("svg"))
        return true;
    printError(QStringLiteral("--plot takes a file name ending in .png or .svg."));
    return false;
}

void RowRecorder::rowMeasured(const MeasuredReading &row)
{
    if (m_keep) {
        std::lock_guard lock(m_mutex);
        // With stride 1 the rows 0 to 8191 fill the buffer. Row 8192 then thins it to the 4096
        // rows 0, 2, ... 8190, the stride becomes 2, and row 8192 is added. Row 8193 is skipped.
        // The first reading is always kept, as thinning starts at index 0.
        if (m_seen++ % m_stride == 0) {
            if (m_rows.size() == MaxRows) {
                // Every second row goes; the rows left are again m_stride * 2 apart.
                qsizetype kept = 0;
                for (qsizetype i = 0; i < m_rows.size(); i += 2)
                    m_rows[kept++] = std::move(m_rows[i]);
                m_rows.resize(kept);
                m_stride *= 2;
            }
            // m_seen was already raised above, so the row's own number is m_seen - 1; it is tested
            // against the stride as it may just have been doubled.
            if ((m_seen - 1) % m_stride == 0)
                m_rows.append(row);
        }
    }
}

// Returns a copy taken under the lock, so the caller can draw from it while rowMeasured goes on
// adding.
QVector<MeasuredReading> RowRecorder::rows() const
{
    std::lock_guard lock(m_mutex);
    return m_rows;
}

PlotSetup plotSetup(const GraphOptions &chart, const ParamSelection &selection,
                    ModelIndex modelIndex)
{
    PlotSetup setup;
    setup.captions = valueCaptions(selection, modelIndex);
    ValueRows rows;
    rows.layout(getParamMask(selection, modelIndex));
    // One unit for each caption, so the two lists match by index.
    for (int j = 0; j < setup.captions.size(); ++j)
        setup.units << rows.rowUnit(j);
    setup.axes = chart;
    return setup;
}

int writePlot(const QCommandLineParser &parser, const PlotSetup &setup,
              const QVector<MeasuredReading> &rows)
{
    if (!parser.isSet(QStringLiteral("plot")))
        return ExitOk;
    QString note;
    QString error;
    if (!PictureModule::drawer()->saveRunPicture(parser.value(QStringLiteral("plot")), setup, rows,
                                                 PictureWidth, PictureHeight, &note, &error)) {
        printError(error);
        return ExitFileError;
    }
    // A note does not mean failure: it goes to standard error and the code stays ExitOk.
    if (!note.isEmpty())
        printError(QStringLiteral("Graph: ") + note);
    return ExitOk;
}

} // namespace Cli
