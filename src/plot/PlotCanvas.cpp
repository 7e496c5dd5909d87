#include "plot/PlotCanvas.h"

#include "core/params/NumberText.h"
#include "core/params/ValueText.h"
#include "plot/LinearAxisTicker.h"
#include "plot/LogAxisTicker.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QSvgGenerator>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {
// One colour per value row; passes of a repeated sweep differ by their line style.
const QColor RowColours[] = {QColor(0, 84, 166), QColor(200, 40, 40), QColor(0, 140, 60),
                             QColor(150, 80, 170)};
const Qt::PenStyle PassStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
constexpr double ReadoutReachPx = 30;

void setLogarithmic(QCPAxis *axis, bool log)
{
    axis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    if (log) {
        axis->setTicker(QSharedPointer<LogAxisTicker>::create(axis));
        axis->setNumberFormat(QStringLiteral("eb")); // "1e+3" drawn as 10³
        axis->setNumberPrecision(0);
    } else {
        axis->setTicker(QSharedPointer<LinearAxisTicker>::create(axis));
        axis->setNumberFormat(QStringLiteral("gb"));
        axis->setNumberPrecision(6);
    }
    axis->grid()->setSubGridVisible(log);
}

// A little room around the points, so that none sits on the frame.
void addMargin(QCPAxis *axis)
{
    // A linear 0 to 100 becomes -4 to 104; a logarithmic 1 to 1000 becomes about 0.87 to 1150,
    // where subtracting a share of the span would take the lower end below zero.
    const QCPRange r = axis->range();
    if (axis->scaleType() == QCPAxis::stLogarithmic)
        axis->setRange(r.lower / 1.15, r.upper * 1.15);
    else
        axis->setRange(r.lower - r.size() * 0.04, r.upper + r.size() * 0.04);
}

// A readout value as the program writes values elsewhere: "Frequency(Hz)" and 200 give
// "Frequency: 200.00 Hz". Angles, minutes, hours and percentages take no SI prefix.
QString valueText(const QString &title, double value)
{
    const qsizetype open = title.lastIndexOf(QLatin1Char('('));
    if (open < 0 || !title.endsWith(QLatin1Char(')')))
        return QStringLiteral("%1: %2").arg(title, siValueText(value, QString()));
    const QString name = title.left(open).trimmed();
    const QString unit = title.mid(open + 1, title.size() - open - 2);
    static const QStringList plainUnits = {QStringLiteral("deg"), QStringLiteral("min"),
                                           QStringLiteral("h"), QStringLiteral("%")};
    const QString number = plainUnits.contains(unit)
                               ? QString::number(value, 'g', 5) + QLatin1Char(' ') + unit
                               : siValueText(value, unit);
    return QStringLiteral("%1: %2").arg(name, number);
}
} // namespace

PlotCanvas::PlotCanvas(QWidget *parent) : QCustomPlot(parent)
{
    setObjectName(QStringLiteral("PlotCanvas"));
    setMouseTracking(true);
    setInteractions(QCP::iRangeZoom);
    setSelectionRectMode(QCP::srmZoom);
    axisRect()->setRangeZoomAxes({xAxis}, {yAxis, yAxis2});
    legend->setBrush(QColor(255, 255, 255, 220));
    // The legend goes in a row of its own under the axes, so it never covers a curve.
    axisRect()->insetLayout()->take(legend);
    plotLayout()->addElement(1, 0, legend);
    plotLayout()->setRowStretchFactor(1, 0.001);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setMargins(QMargins(4, 2, 4, 2));
    // Any zoom by the operator stops the axes following the points, until a double click.
    connect(this, &QCustomPlot::mouseWheel, this, [this] { m_zoomed = true; });
    start(PlotSetup{});
}

// The two lists hold plain pointers to plottables that clearPlottables deletes, so they must be
// emptied together with it. Pointers handed out by addSeries are invalid from here on.
void PlotCanvas::clearAll()
{
    clearPlottables();
    clearItems();
    m_plottables.clear();
    m_added.clear();
}

void PlotCanvas::start(const PlotSetup &setup)
{
    clearAll();
    m_framed = false;
    m_model = PlotModel(setup);
    m_timeUnit = PlotModel::TimeUnit::Seconds;
    m_lastSeconds = 0;
    m_zoomed = false;

    setLogarithmic(xAxis, m_model.xLog());
    setLogarithmic(yAxis, m_model.yLog());
    setLogarithmic(yAxis2, m_model.y2Log());
    yAxis2->setVisible(m_model.hasSecondary());
    yAxis->setRangeReversed(m_model.coleCole() && setup.axes.invert);
    xAxis->setLabel(m_model.xTitle(m_timeUnit));
    yAxis->setLabel(m_model.yTitle());
    yAxis2->setLabel(m_model.y2Title());
    showLegend(!m_model.coleCole());
    for (const PlotModel::Series &s : m_model.series())
        addSeriesPlottable(s);
    m_dirty = true;
    refresh(true);
}

void PlotCanvas::startFrame(const PlotFrame &frame)
{
    clearAll();
    m_framed = true;
    m_frame = frame;
    m_model = PlotModel();
    m_timeUnit = PlotModel::TimeUnit::Seconds;
    m_lastSeconds = 0;
    m_zoomed = false;
    setLogarithmic(xAxis, frame.xLog);
    setLogarithmic(yAxis, frame.yLog);
    setLogarithmic(yAxis2, frame.y2Log);
    yAxis2->setVisible(!frame.y2Title.isEmpty());
    yAxis->setRangeReversed(frame.yReversed);
    xAxis->setLabel(frame.xTitle);
    yAxis->setLabel(frame.yTitle);
    yAxis2->setLabel(frame.y2Title);
    showLegend(true);
    m_dirty = true;
    refresh(true);
}

void PlotCanvas::showLegend(bool wanted)
{
    m_legendWanted = wanted;
    m_dirty = true;
}

void PlotCanvas::setLegendShown(bool shown)
{
    m_legendShown = shown;
    showLegend(m_legendWanted);
    refresh(true);
}

// The legend in as many columns as its widest entry leaves room for: an entry squeezed
// below its width is cut ("Z (" for "Z (pass 2)"), or vanishes among many.
void PlotCanvas::fitLegend()
{
    if (!legend)
        return;
    int widest = 0;
    for (int i = 0; i < legend->itemCount(); ++i) // the cells, some of them empty
        if (const QCPAbstractLegendItem *item = legend->item(i))
            widest = std::max(widest, item->minimumOuterSizeHint().width());
    legend->setVisible(m_legendWanted && m_legendShown && widest > 0);
    if (widest == 0) {
        // A legend without cells would narrow the whole graph to its margins: one empty cell.
        legend->expandTo(1, 1);
        return;
    }
    const QMargins around = legend->margins();
    const int room = viewport().width() - around.left() - around.right() - 4;
    const int spacing = legend->columnSpacing();
    const int columns = std::max(1, (room + spacing) / (widest + spacing));
    if (columns == legend->wrap())
        return;
    legend->setWrap(columns);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
}

bool PlotCanvas::equalUnits() const { return m_framed ? m_frame.equalUnits : m_model.coleCole(); }

QCPAbstractPlottable *PlotCanvas::addSeries(const PlotSeries &series)
{
    QPen pen(series.colour);
    pen.setWidthF(series.lineWidth);
    pen.setStyle(series.line ? series.lineStyle : Qt::NoPen);
    QCPScatterStyle scatter;
    switch (series.marker) {
        case PlotSeries::Marker::None:
            break;
        case PlotSeries::Marker::Disc:
            scatter = QCPScatterStyle(QCPScatterStyle::ssDisc, 5);
            break;
        case PlotSeries::Marker::Square:
            scatter = QCPScatterStyle(QCPScatterStyle::ssSquare, 5);
            break;
        case PlotSeries::Marker::Triangle:
            scatter = QCPScatterStyle(QCPScatterStyle::ssTriangle, 6);
            break;
        case PlotSeries::Marker::Diamond:
            scatter = QCPScatterStyle(QCPScatterStyle::ssDiamond, 6);
            break;
        case PlotSeries::Marker::Cross:
            scatter = QCPScatterStyle(QCPScatterStyle::ssCross, 6);
            break;
    }
    QCPAxis *valueAxis = series.secondary ? yAxis2 : yAxis;
    QCPAbstractPlottable *plottable = nullptr;
    if (series.inOrder) {
        auto *curve = new QCPCurve(xAxis, valueAxis);
        curve->setScatterStyle(scatter);
        curve->setLineStyle(series.line ? QCPCurve::lsLine : QCPCurve::lsNone);
        curve->setData(series.x, series.y);
        plottable = curve;
    } else {
        QCPGraph *graph = addGraph(xAxis, valueAxis);
        graph->setScatterStyle(scatter);
        graph->setLineStyle(series.line ? QCPGraph::lsLine : QCPGraph::lsNone);
        graph->setData(series.x, series.y);
        plottable = graph;
    }
    plottable->setPen(pen);
    plottable->setName(series.name);
    if (!series.inLegend)
        plottable->removeFromLegend();
    // Front-end series make a legend worth showing, also beside a Cole-Cole run.
    showLegend(true);
    m_added.append({plottable, {series.name, series.xTitle, series.yTitle}});
    m_dirty = true;
    return plottable;
}

// The x values are stored as given. Once applyTimeUnit has moved the axis from seconds to a larger
// unit, new values must already be in that unit. Nothing is drawn until the next refresh.
void PlotCanvas::appendToSeries(QCPAbstractPlottable *plottable, const QVector<double> &x,
                                const QVector<double> &y)
{
    if (auto *graph = qobject_cast<QCPGraph *>(plottable))
        graph->addData(x, y);
    else if (auto *curve = qobject_cast<QCPCurve *>(plottable))
        curve->addData(x, y);
    m_dirty = true;
}

// Replaces all points of the series; as with appendToSeries, x must be in the unit the axis shows
// and the redraw waits for refresh.
void PlotCanvas::setSeriesData(QCPAbstractPlottable *plottable, const QVector<double> &x,
                               const QVector<double> &y)
{
    if (auto *graph = qobject_cast<QCPGraph *>(plottable))
        graph->setData(x, y);
    else if (auto *curve = qobject_cast<QCPCurve *>(plottable))
        curve->setData(x, y);
    m_dirty = true;
}

void PlotCanvas::setPlottableVisible(QCPAbstractPlottable *plottable, bool visible)
{
    // An unchanged state returns early, which leaves the canvas clean and saves a redraw.
    if (!plottable || plottable->visible() == visible)
        return;
    plottable->setVisible(visible);
    // A hidden series stays in the legend, greyed, so that a click shows it again.
    if (QCPPlottableLegendItem *item = legend->itemWithPlottable(plottable))
        item->setTextColor(visible ? Qt::black : Qt::gray);
    // Axes are fitted to visible plottables only, so unless the operator has zoomed, the next
    // refresh also changes the ranges.
    m_dirty = true;
}

QCPAxis *PlotCanvas::valueAxisOf(const PlotModel::Series &series) const
{
    return series.secondary ? yAxis2 : yAxis;
}

// Must be called in the order of the model's series, since a series number is used directly as the
// index into m_plottables.
void PlotCanvas::addSeriesPlottable(const PlotModel::Series &series)
{
    QPen pen(RowColours[series.parameter % 4]);
    // Passes count from 1: pass 1 is solid, pass 2 dashed, and pass 5 is solid again. A pass of 0
    // would give a negative index.
    pen.setStyle(PassStyles[(series.pass - 1) % 4]);
    pen.setWidthF(1.5);
    QCPAbstractPlottable *plottable = nullptr;
    if (m_model.coleCole()) {
        // X against Rs in the order measured: a curve, not a function of Rs.
        auto *curve = new QCPCurve(xAxis, yAxis);
        curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 5));
        plottable = curve;
    } else {
        QCPGraph *graph = addGraph(xAxis, valueAxisOf(series));
        // Sweep points get a disc each; an interval run is drawn as a line alone.
        if (m_model.setup().kind == PlotSetup::Kind::Sweep)
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 5));
        plottable = graph;
    }
    plottable->setPen(pen);
    plottable->setName(series.name);
    m_plottables.append(plottable);
}

void PlotCanvas::addRow(const MeasuredReading &row)
{
    const QVector<PlotModel::Point> points = m_model.addRow(row);
    while (m_plottables.size() < m_model.series().size())
        addSeriesPlottable(m_model.series().at(m_plottables.size()));

    if (m_model.setup().kind == PlotSetup::Kind::Interval)
        showTimeUpTo(double(row.elapsedMs) / 1000.0);
    const double xScale =
        m_model.setup().kind == PlotSetup::Kind::Interval ? PlotModel::secondsPer(m_timeUnit) : 1;
    for (const PlotModel::Point &p : points) {
        QCPAbstractPlottable *plottable = m_plottables.at(p.series);
        if (auto *graph = qobject_cast<QCPGraph *>(plottable))
            graph->addData(p.x / xScale, p.y);
        else if (auto *curve = qobject_cast<QCPCurve *>(plottable))
            addCurvePoint(*curve, row, p);
    }
    m_dirty = true;
}

// A frequency sweep's curve runs in frequency order, whatever order its points were measured
// in (an adaptive sweep measures them out of order); others in the order measured.
void PlotCanvas::addCurvePoint(QCPCurve &curve, const MeasuredReading &row,
                               const PlotModel::Point &p)
{
    bool ok = false;
    const double hz = leadingNumber(row.settingValue, &ok);
    if (m_model.setup().kind == PlotSetup::Kind::Sweep &&
        m_model.setup().sweepMode == SweepMode::Frequency && ok)
        curve.addData(hz, p.x, p.y);
    else
        curve.addData(p.x, p.y);
}

void PlotCanvas::showTimeUpTo(double seconds)
{
    // The unit follows the longest time seen so far, so a row with an earlier time does not switch
    // it back.
    m_lastSeconds = std::max(m_lastSeconds, seconds);
    const PlotModel::TimeUnit unit = PlotModel::timeUnitFor(m_lastSeconds);
    if (unit != m_timeUnit)
        applyTimeUnit(unit);
}

// A run that grows past a few minutes (or hours) is shown in the larger unit: the points
// already drawn, the run's and the front end's, are rescaled once.
void PlotCanvas::applyTimeUnit(PlotModel::TimeUnit unit)
{
    // Going from 1 to 60 seconds per unit gives a factor of 1/60, and a key of 120 becomes 2. The
    // factor is positive, so the keys stay sorted and can be changed in place.
    const double factor = PlotModel::secondsPer(m_timeUnit) / PlotModel::secondsPer(unit);
    for (int i = 0; i < plottableCount(); ++i) {
        QCPAbstractPlottable *plottable = this->plottable(i);
        if (auto *graph = qobject_cast<QCPGraph *>(plottable)) {
            for (auto it = graph->data()->begin(); it != graph->data()->end(); ++it)
                it->key *= factor;
        }
    }
    // refresh leaves a zoomed range alone, so it is converted here to keep the same stretch of
    // time in view.
    if (m_zoomed)
        xAxis->setRange(xAxis->range().lower * factor, xAxis->range().upper * factor);
    m_timeUnit = unit;
    if (!m_framed) {
        xAxis->setLabel(m_model.xTitle(unit));
    } else if (m_frame.timeAxis) {
        // A framed plot has an empty model, so a temporary interval model supplies the label,
        // worded as for a run.
        PlotSetup interval;
        interval.kind = PlotSetup::Kind::Interval;
        xAxis->setLabel(PlotModel(interval).xTitle(unit));
    }
}

void PlotCanvas::fitAxes()
{
    bool anyPoint = false;
    for (int i = 0; i < plottableCount(); ++i) {
        QCPAbstractPlottable *p = plottable(i);
        anyPoint =
            anyPoint || (p->visible() && (!p->interface1D() || p->interface1D()->dataCount() > 0));
    }

    // A logarithmic axis cannot start at 0, hence 1 to 10 there and 0 to 1 on a linear one.
    if (!anyPoint) {
        // A run without rows (yet): the axes alone.
        for (QCPAxis *axis : {xAxis, yAxis, yAxis2})
            axis->setRange(axis->scaleType() == QCPAxis::stLogarithmic ? QCPRange(1, 10)
                                                                       : QCPRange(0, 1));
        if (!m_framed && m_model.setup().kind == PlotSetup::Kind::Interval)
            xAxis->setRange(0, 10);
        return;
    }
    // The order matters: fit to the visible plottables, add the margins, then pull ends to zero.
    // Margins added last would move those ends off zero again.
    rescaleAxes(true);
    for (QCPAxis *axis : {xAxis, yAxis, yAxis2})
        addMargin(axis);
    if (m_framed && m_frame.equalUnits) {
        // Re Z from 0, and -Im Z from 0 on whichever side the points lie.
        if (xAxis->range().lower > 0)
            xAxis->setRangeLower(0);
        // Points from -80 to -20 have the range -82.4 to -17.6 after the margin and end up with
        // -82.4 to 0. A range that already includes zero keeps both ends.
        if (yAxis->range().upper < 0)
            yAxis->setRangeUpper(0);
        else if (yAxis->range().lower > 0)
            yAxis->setRangeLower(0);
    } else if (m_model.coleCole()) {
        // Rs from 0, as the Cole-Cole chart of the worksheet starts it.
        if (xAxis->range().lower > 0 || xAxis->range().lower > -xAxis->range().size() * 0.05)
            xAxis->setRangeLower(0);
        if (m_model.setup().axes.invert && yAxis->range().upper < 0)
            yAxis->setRangeUpper(0);
        else if (yAxis->range().lower > 0)
            yAxis->setRangeLower(0);
    }
}

// Cole-Cole: one ohm is as long on the vertical axis as on the horizontal one. The axis with
// the longer unit is widened until both have the shorter one, so every point stays in view.
void PlotCanvas::equaliseUnits()
{
    const QRect rect = axisRect()->rect();
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // Pixels per unit. With 400 x 300 pixels, X from 0 to 100 and Y from 0 to 20, these are 4 and
    // 15, so Y grows to 300 / 4 = 75 units and runs from 0 to 75.
    const double xPerUnit = rect.width() / xAxis->range().size();
    const double yPerUnit = rect.height() / yAxis->range().size();
    // X grows only at its upper end, so a lower end that fitAxes placed at zero stays there.
    if (xPerUnit > yPerUnit)
        xAxis->setRangeUpper(xAxis->range().lower + rect.width() / yPerUnit);
    else if (yPerUnit > xPerUnit) {
        const double size = rect.height() / xPerUnit;
        // Grow away from the zero line, where the semicircle's feet are.
        if (yAxis->range().upper <= 0)
            yAxis->setRangeLower(yAxis->range().upper - size);
        else
            yAxis->setRangeUpper(yAxis->range().lower + size);
    }
}

// A zoomed region with equal units: the region whole, centred, the axis with room to spare
// widened.
void PlotCanvas::showWithEqualUnits(const QCPRange &x, const QCPRange &y)
{
    const QRect rect = axisRect()->rect();
    if (rect.width() <= 0 || rect.height() <= 0 || x.size() <= 0 || y.size() <= 0)
        return;
    const double perUnit = std::min(rect.width() / x.size(), rect.height() / y.size());
    const double halfWidth = rect.width() / perUnit / 2;
    const double halfHeight = rect.height() / perUnit / 2;
    xAxis->setRange(x.center() - halfWidth, x.center() + halfWidth);
    yAxis->setRange(y.center() - halfHeight, y.center() + halfHeight);
}

bool PlotCanvas::refresh(bool force)
{
    if (!m_dirty && !force)
        return false;
    m_dirty = false;
    if (!m_zoomed)
        fitAxes();
    fitLegend();
    const QSize laidOut = axisRect() ? axisRect()->rect().size() : QSize();
    replot(QCustomPlot::rpImmediateRefresh);
    // Log axes choose their ticks for the length they had: again when the layout changed it.
    if (axisRect() && axisRect()->rect().size() != laidOut)
        replot(QCustomPlot::rpImmediateRefresh);
    if (equalUnits()) {
        // The axis rectangle depends on the tick labels, which depend on the ranges: settle.
        for (int i = 0; i < 3; ++i) {
            if (m_zoomed)
                showWithEqualUnits(m_zoomX, m_zoomY);
            else
                equaliseUnits();
            replot(QCustomPlot::rpImmediateRefresh);
        }
    }
    emit redrawn();
    return true;
}

void PlotCanvas::resetZoom()
{
    // The refresh is forced because a change of zoom alone does not mark the canvas dirty.
    m_zoomed = false;
    refresh(true);
}

void PlotCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    QCustomPlot::mouseDoubleClickEvent(event);
    resetZoom();
}

void PlotCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (m_panning) {
        panBy(event->position() - m_panFrom);
        return;
    }
    QCustomPlot::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton)
        return;
    const QString text = readoutAt(event->position());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

// Equal units, the legend's columns and the log ticks depend on the size: drawn anew for it.
void PlotCanvas::resizeEvent(QResizeEvent *event)
{
    QCustomPlot::resizeEvent(event);
    if (axisRect()) // a picture that laid out axes of its own draws them itself
        refresh(true);
}

// The wheel zooms both axes by one factor; the region it leaves is the one kept on a resize.
void PlotCanvas::wheelEvent(QWheelEvent *event)
{
    QCustomPlot::wheelEvent(event);
    if (!equalUnits())
        return;
    m_zoomX = xAxis->range();
    m_zoomY = yAxis->range();
    refresh(true);
}

// A rubber band with equal units shows the whole band, not its two ranges stretched apart.
void PlotCanvas::processRectZoom(QRect rect, QMouseEvent *event)
{
    m_zoomed = true;
    if (!equalUnits()) {
        QCustomPlot::processRectZoom(rect, event);
        return;
    }
    m_zoomX = QCPRange(xAxis->pixelToCoord(rect.left()), xAxis->pixelToCoord(rect.right()));
    m_zoomY = QCPRange(yAxis->pixelToCoord(rect.top()), yAxis->pixelToCoord(rect.bottom()));
    m_zoomX.normalize();
    m_zoomY.normalize();
    refresh(true);
}

// The middle button drags the view: the ranges at the press, moved with the mouse.
void PlotCanvas::panBy(const QPointF &moved)
{
    xAxis->setRange(m_panX);
    yAxis->setRange(m_panY);
    yAxis2->setRange(m_panY2);
    const QRect rect = axisRect()->rect();
    const auto moveAxis = [&](QCPAxis *axis, double from, double to) {
        QCPRange range(axis->pixelToCoord(from), axis->pixelToCoord(to));
        range.normalize();
        axis->setRange(range);
    };
    moveAxis(xAxis, rect.left() - moved.x(), rect.right() - moved.x());
    moveAxis(yAxis, rect.top() - moved.y(), rect.bottom() - moved.y());
    moveAxis(yAxis2, rect.top() - moved.y(), rect.bottom() - moved.y());
    m_zoomed = true;
    m_zoomX = xAxis->range();
    m_zoomY = yAxis->range();
    replot(QCustomPlot::rpQueuedReplot);
}

void PlotCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton &&
        axisRect()->rect().contains(event->position().toPoint())) {
        m_panning = true;
        m_panFrom = event->position();
        m_panX = xAxis->range();
        m_panY = yAxis->range();
        m_panY2 = yAxis2->range();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    m_pressAt = event->position();
    QCustomPlot::mousePressEvent(event);
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_panning) {
        if (event->button() == Qt::MiddleButton) {
            m_panning = false;
            unsetCursor();
        }
        return;
    }
    QCustomPlot::mouseReleaseEvent(event);
    const QPointF at = event->position();
    if (event->button() != Qt::LeftButton || (at - m_pressAt).manhattanLength() > 4)
        return;
    for (int i = 0; i < legend->itemCount(); ++i) {
        auto *item = qobject_cast<QCPPlottableLegendItem *>(legend->item(i));
        if (item && item->outerRect().contains(at.toPoint())) {
            emit legendItemClicked(item->plottable());
            return;
        }
    }
}

QString PlotCanvas::readoutAt(const QPointF &pos) const
{
    double best = ReadoutReachPx;
    QString text;
    for (int i = 0; i < m_plottables.size() + m_added.size(); ++i) {
        QCPAbstractPlottable *plottable = i < m_plottables.size()
                                              ? m_plottables.at(i)
                                              : m_added.at(i - m_plottables.size()).plottable;
        if (!plottable->visible())
            continue;
        QVariant details;
        if (plottable->selectTest(pos, false, &details) < 0)
            continue;
        const QCPDataSelection selection = details.value<QCPDataSelection>();
        if (selection.isEmpty())
            continue;
        const int index = selection.dataRange().begin();
        double key = 0;
        double value = 0;
        if (auto *graph = qobject_cast<QCPGraph *>(plottable)) {
            key = graph->data()->at(index)->key;
            value = graph->data()->at(index)->value;
        } else if (auto *curve = qobject_cast<QCPCurve *>(plottable)) {
            key = curve->data()->at(index)->key;
            value = curve->data()->at(index)->value;
        }
        const QPointF at = plottable->coordsToPixels(key, value);
        const double distance = std::hypot(at.x() - pos.x(), at.y() - pos.y());
        if (distance >= best)
            continue;
        best = distance;
        Titles titles = titlesOf(i);
        if (titles.x.isEmpty())
            titles.x = xAxis->label();
        text = QStringLiteral("%1\n%2\n%3")
                   .arg(titles.name, valueText(titles.x, key), valueText(titles.y, value));
    }
    return text;
}

// Takes the index used by readoutAt: with 3 run series, 0 to 2 are the model's and 3 is the first
// added one.
PlotCanvas::Titles PlotCanvas::titlesOf(int plottable) const
{
    if (plottable >= m_plottables.size())
        return m_added.at(plottable - m_plottables.size()).titles;
    const PlotModel::Series &series = m_model.series().at(plottable);
    // In a Cole-Cole plot the vertical quantity is the model's own; otherwise it is the series'
    // parameter, written as caption and unit, such as R(ohm).
    const QString yLabel =
        m_model.coleCole()
            ? m_model.yTitle()
            : QStringLiteral("%1(%2)").arg(m_model.setup().captions.value(series.parameter),
                                           m_model.setup().units.value(series.parameter));
    return {series.name, m_model.xTitle(m_timeUnit), yLabel};
}

bool PlotCanvas::savePicture(const QString &path, int width, int height, QString *error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const int w = width > 0 ? width : this->width();
    const int h = height > 0 ? height : this->height();
    if (suffix != QLatin1String("svg") && suffix != QLatin1String("png")) {
        if (error)
            *error = QStringLiteral("The picture's name must end in .png or .svg.");
        return false;
    }
    if (viewport().size() == QSize(w, h))
        return writePicture(path, suffix, w, h, error);
    // Laid out at the picture's size first: the tick labels and equal units depend on it.
    const QRect shownViewport = viewport();
    setViewport(QRect(0, 0, w, h));
    refresh(true);
    const bool ok = writePicture(path, suffix, w, h, error);
    setViewport(shownViewport);
    refresh(true);
    return ok;
}

bool PlotCanvas::writePicture(const QString &path, const QString &suffix, int w, int h,
                              QString *error)
{
    bool ok = false;
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(QSize(w, h));
        svg.setViewBox(QRect(0, 0, w, h));
        svg.setTitle(QStringLiteral("Measurement Graph"));
        QCPPainter painter;
        ok = painter.begin(&svg);
        if (ok) {
            toPainter(&painter, w, h);
            ok = painter.end();
        }
        // The generator reports no write failure of its own: check what reached the disk.
        ok = ok && QFileInfo(path).size() > 0;
    } else {
        ok = savePng(path, w, h);
    }
    if (!ok && error)
        *error = QStringLiteral("The picture could not be written to %1.").arg(path);
    return ok;
}
