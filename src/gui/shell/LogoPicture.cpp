/*
 * Paints the logo in code at whatever size the label has, so it stays sharp without an image file.
 * The constructor sets no picture: the first resize event supplies it through drawLogo, and later
 * ones redraw it. Double clicks are passed on as a signal.
 */
#include "gui/shell/LogoPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

LogoPicture::LogoPicture(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("Picture1"));
}

QPixmap LogoPicture::drawLogo(const QSize &size, qreal devicePixelRatio)
{
    // Size 100 by 40 at ratio 2 gives 200 by 80 real pixels, while the painting below still works
    // in 100 by 40 units.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    // A painter cannot begin on a pixmap without area.
    if (size.isEmpty())
        return pixmap;

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset puts the one-unit edge on whole pixels at ratio 1.
    const QRectF area(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);

    // A white plate fading into light blue, with a thin navy edge.
    QLinearGradient plate(area.topLeft(), area.bottomLeft());
    plate.setColorAt(0.0, QColor(255, 255, 255));
    plate.setColorAt(1.0, QColor(190, 215, 255));
    painter.setPen(QPen(QColor(0, 0, 96), 1.0));
    painter.setBrush(plate);
    painter.drawRoundedRect(area, 4, 4);

    // On the left an impedance sign: a sine period over a short baseline.
    const qreal h = area.height();
    // All parts scale with h: at 40 the wave starts 10 from the left edge, 52 wide and 24 high.
    const QRectF wave(area.left() + h * 0.25, area.top() + h * 0.2, h * 1.3, h * 0.6);
    QPainterPath sine;
    for (int i = 0; i <= 40; ++i) {
        const qreal t = i / 40.0;
        // The sine is subtracted because y grows downwards: i = 10 gives t = 0.25, the crest at
        // the top.
        const QPointF p(wave.left() + t * wave.width(),
                        wave.center().y() - std::sin(t * 2 * M_PI) * wave.height() / 2);
        if (i == 0)
            sine.moveTo(p);
        else
            sine.lineTo(p);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(210, 20, 20), qMax(1.5, h / 14)));
    painter.drawPath(sine);
    painter.setPen(QPen(QColor(0, 0, 96), 1.0));
    painter.drawLine(QPointF(wave.left(), wave.center().y()),
                     QPointF(wave.right(), wave.center().y()));

    // The maker's name in bold navy italics to the right of the sign.
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(qMax(8, int(h * 0.62)));
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 128));
    // The text starts 0.3 h after the wave and ends 0.1 h before the plate's edge, hence 0.4 h off
    // the width.
    const QRectF text(wave.right() + h * 0.3, area.top(), area.right() - wave.right() - h * 0.4,
                      area.height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("TALVO"));
    return pixmap;
}

void LogoPicture::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    setPixmap(drawLogo(size(), devicePixelRatioF()));
}

void LogoPicture::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
