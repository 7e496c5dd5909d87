#pragma once

#include <QLabel>

// Picture1 of the opening screen: the program's logo, drawn by the program itself.
// A double-click is reported (it reveals the hidden registry initialization button).
class LogoPicture : public QLabel
{
    Q_OBJECT
public:
    explicit LogoPicture(QWidget *parent = nullptr);

    // Draws the logo at the given size in pixels.
    static QPixmap drawLogo(const QSize &size, qreal devicePixelRatio = 1.0);

signals:
    void doubleClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
