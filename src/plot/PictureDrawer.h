#pragma once

#include "core/instrument/MeasuredReading.h"
#include "plot/PictureCurves.h"
#include "plot/PlotSetup.h"

#include <QString>
#include <QVector>

// The pictures of the command-line tool, drawn offscreen into a PNG or SVG file (by its
// suffix): a run's graph, a circuit fit, the residuals of the validity check. The tool reaches
// them through this interface, loaded as a module (see PictureModule), so that only a run
// that asks for a picture maps Qt Widgets and QCustomPlot. Each is false with *error set when
// the file cannot be written.
class PictureDrawer
{
public:
    virtual ~PictureDrawer() = default;

    // *note: what the graph left out (overflow replies, values at or below 0 on a logarithmic
    // axis), empty when nothing was.
    virtual bool saveRunPicture(const QString &path, const PlotSetup &setup,
                                const QVector<MeasuredReading> &rows, int width, int height,
                                QString *note, QString *error) = 0;
    virtual bool saveFitPicture(const QString &path, const FitCurves &curves, int width, int height,
                                QString *error) = 0;
    virtual bool saveResidualPicture(const QString &path, const ResidualCurves &curves, int width,
                                     int height, QString *error) = 0;
};
