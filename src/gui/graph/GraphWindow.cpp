#include "gui/graph/GraphWindow.h"

#include "gui/app/Dialogs.h"
#include "plot/PlotCanvas.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

GraphWindow::GraphWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_MeasGraph"));
    setWindowTitle(QStringLiteral("Measurement Graph"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_canvas = new PlotCanvas(this);
    m_canvas->setContextMenuPolicy(Qt::NoContextMenu); // the window's menu serves it
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Lbl_GraphStatus"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_canvas, 1);
    layout->addWidget(m_status);
    resize(640, 480);

    m_redraw.setSingleShot(true);
    m_redraw.setInterval(RedrawIntervalMs);
    connect(&m_redraw, &QTimer::timeout, this, [this] { m_canvas->refresh(); });
    connect(m_canvas, &PlotCanvas::redrawn, this, &GraphWindow::showStatus);
    showStatus();
}

void GraphWindow::startRun(const PlotSetup &setup)
{
    m_redraw.stop();
    m_canvas->start(setup);
}

void GraphWindow::addRow(const MeasuredRow &row)
{
    m_canvas->addRow(row);
    scheduleRedraw();
}

void GraphWindow::addRows(const QVector<MeasuredRow> &rows)
{
    for (const MeasuredRow &row : rows)
        m_canvas->addRow(row);
    scheduleRedraw();
}

void GraphWindow::finishRun()
{
    m_redraw.stop();
    m_canvas->refresh();
}

// The first row after a redraw arms the timer; rows that follow within the interval ride
// along with it.
void GraphWindow::scheduleRedraw()
{
    if (!m_redraw.isActive())
        m_redraw.start();
}

QString GraphWindow::statusText() const { return m_status->text(); }

void GraphWindow::showStatus() { m_status->setText(m_canvas->model().statusText()); }

void GraphWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Save Picture..."), this, &GraphWindow::savePicture);
    menu.addAction(QStringLiteral("Reset Zoom"), m_canvas, &PlotCanvas::resetZoom);
    menu.exec(event->globalPos());
}

void GraphWindow::savePicture()
{
    Dialogs::FileRequest request;
    request.save = true;
    request.title = QStringLiteral("Save Picture");
    request.filter = QStringLiteral("PNG Picture (*.png)|*.png|SVG Picture (*.svg)|*.svg|");
    QString path = Dialogs::askFileName(this, request);
    if (path.isEmpty())
        return;
    // A name without a picture suffix is saved as PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
        path += QStringLiteral(".png");
    QString error;
    if (!m_canvas->savePicture(path, 0, 0, &error))
        Dialogs::message(this, QStringLiteral("Measurement Graph"), error,
                         Dialogs::Icon::Exclamation);
}

QStringList GraphWindow::impedanceSeriesNames() const { return {}; }

std::optional<ImpedanceSweep> GraphWindow::impedanceSweep(const QString &name) const
{
    Q_UNUSED(name);
    return std::nullopt;
}

void GraphWindow::showCircuitCurve(const QString &name, const QVector<double> &frequency,
                                   const QVector<std::complex<double>> &z)
{
    Q_UNUSED(name);
    Q_UNUSED(frequency);
    Q_UNUSED(z);
}

void GraphWindow::clearCircuitCurves() {}
