#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Moves a top-level window to the centre of the screen it is on (the dialogs that open
// "centred on the screen" rather than over their owner).
inline void centreOnScreen(QWidget &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}
