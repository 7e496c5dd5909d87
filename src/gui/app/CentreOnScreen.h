#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

// Keeps a top-level window inside the available area of its screen (the area outside task
// bars and docks): a window larger than the area is shrunk as far as its minimum size allows,
// then moved in; a window that fits keeps its position and size.
inline void keepOnScreen(QWidget &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize decoration = window.frameGeometry().size() - window.size();
    const QSize largest = (area.size() - decoration).expandedTo(window.minimumSize());
    if (window.width() > largest.width() || window.height() > largest.height())
        window.resize(window.size().boundedTo(largest));
    const QRect frame = window.frameGeometry();
    const int left = std::clamp(frame.left(), area.left(),
                                std::max(area.left(), area.right() + 1 - frame.width()));
    const int top = std::clamp(frame.top(), area.top(),
                               std::max(area.top(), area.bottom() + 1 - frame.height()));
    if (left != frame.left() || top != frame.top())
        window.move(left, top);
}

// Moves a top-level window to the centre of the screen it is on (the dialogs that open
// "centred on the screen" rather than over their owner), inside its available area.
inline void centreOnScreen(QWidget &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
    keepOnScreen(window);
}
