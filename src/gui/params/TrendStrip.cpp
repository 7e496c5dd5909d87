/*
 * Keeps timestamped readings in a queue and paints them as a line over time. Adding a reading
 * drops those that have outlived the span and asks for a repaint. Painting first finds the range
 * of the valid readings, then maps each of them to a point.
 */
#include "gui/params/TrendStrip.h"

#include "core/params/NumberText.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

TrendStrip::TrendStrip(QWidget *parent) : QWidget(parent) { m_clock.start(); }

void TrendStrip::addReading(double value)
{
    const Reading r{m_clock.elapsed(), value, std::isfinite(value) && !isOverflowReading(value)};
    m_points.push_back(r);
    // Age is taken against the new reading, so old ones stay queued until another arrives.
    while (!m_points.empty() && m_points.front().atMs < r.atMs - SpanMs)
        m_points.pop_front();
    update();
}

void TrendStrip::clear()
{
    m_points.clear();
    update();
}

void TrendStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    double low = 0;
    double high = 0;
    bool any = false;
    for (const Reading &r : m_points) {
        if (!r.valid)
            continue;
        // The first valid reading sets both bounds, so the initial zeros never widen the range.
        low = any ? std::min(low, r.value) : r.value;
        high = any ? std::max(high, r.value) : r.value;
        any = true;
    }
    if (!any)
        return;
    const double span = high > low ? high - low : std::max(std::fabs(high), 1e-30);
    const QRectF area = QRectF(rect()).adjusted(2, 3, -2, -3);
    const qint64 now = m_clock.elapsed();
    QPainterPath path;
    bool drawing = false;
    for (const Reading &r : m_points) {
        if (!r.valid) {
            drawing = false; // a gap where no value was read
            continue;
        }
        // A reading 90 s old lies at half the width (90000 / 180000).
        const double x = area.right() - area.width() * double(now - r.atMs) / double(SpanMs);
        // With low 10 and high 20, a 15 is drawn at half height; equal readings run along the
        // middle.
        const double y =
            high > low ? area.bottom() - area.height() * (r.value - low) / span : area.center().y();
        if (drawing)
            path.lineTo(x, y);
        else
            path.moveTo(x, y);
        drawing = true;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 84, 166), 1.5));
    painter.drawPath(path);
}
