// The pictures as a module, for the command-line tool (see PictureModule).
#include "plot/FitPicture.h"
#include "plot/PictureModule.h"
#include "plot/PlotCanvas.h"

#include <QApplication>

namespace {

// Each run picture is drawn on a canvas of its own that is never shown, so nothing carries over
// between calls. A QApplication must exist first, because the canvas is a widget.
class WidgetPictureDrawer : public PictureDrawer
{
public:
    bool saveRunPicture(const QString &path, const PlotSetup &setup,
                        const QVector<MeasuredReading> &rows, int width, int height, QString *note,
                        QString *error) override
    {
        PlotCanvas canvas;
        canvas.resize(width, height);
        // A hidden widget gets no resize event until it is shown, so the plot's viewport is set by
        // hand.
        canvas.setViewport(QRect(0, 0, width, height));
        canvas.start(setup);
        for (const MeasuredReading &row : rows)
            canvas.addRow(row);
        canvas.refresh(true);
        if (!canvas.savePicture(path, width, height, error))
            return false;
        // The note is written only after a successful save, and is left empty when every point was
        // drawn.
        note->clear();
        if (canvas.model().leftOutCount() > 0)
            *note = canvas.model().statusText();
        return true;
    }
    bool saveFitPicture(const QString &path, const FitCurves &curves, int width, int height,
                        QString *error) override
    {
        // Without the leading colons the call would find this method itself and recurse without
        // end.
        return ::saveFitPicture(path, curves, width, height, error);
    }
    bool saveResidualPicture(const QString &path, const ResidualCurves &curves, int width,
                             int height, QString *error) override
    {
        return ::saveResidualPicture(path, curves, width, height, error);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT QCoreApplication *talvo_lcr_create_picture_application(int &argc,
                                                                                char **argv)
{
    // The caller owns the application and must keep argc and argv alive as long as it exists.
    return new QApplication(argc, argv);
}

extern "C" Q_DECL_EXPORT PictureDrawer *talvo_lcr_picture_drawer()
{
    // Built on the first call and shared by later ones; the caller must not delete it.
    static WidgetPictureDrawer drawer;
    return &drawer;
}
