#pragma once

#include "core/params/ParamSelection.h"
#include "core/types/GraphOptions.h"

#include <QCommandLineParser>
#include <QStringList>

// The chart options of Graph Settings on the command line, one set for every chart the tool
// draws (the picture of --plot and the spreadsheet charts alike): --x-log, --y-log, --y2-log,
// --cole-cole, --no-invert, --secondary LIST. Without them the axes are plain.
namespace Cli {

void addChartOptions(QCommandLineParser &parser);

// Reads the options (--graph, where the command has it, is `create`); captions name the
// measured parameters, so that --secondary takes their names as well as their positions 1 to
// 4. False after printing why.
bool chartOptionsFrom(const QCommandLineParser &parser, const QStringList &captions,
                      GraphOptions *options);

// The chart options change a picture (--plot) or a spreadsheet chart (--graph) only: given
// without either, they are refused. False after printing which option needs what.
bool chartOptionsHaveAChart(const QCommandLineParser &parser);

// --cole-cole draws the fourth parameter against the third of a frequency sweep: asked for on
// any other run, or with fewer than four parameters, it is refused. False after printing why.
bool coleColeDrawable(const QCommandLineParser &parser, const ParamSelection &selection,
                      bool frequencySweep);

} // namespace Cli
