#pragma once

#include <QApplication>
#include <QFontMetrics>
#include <QVBoxLayout>
#include <QWidget>

// A window narrower than its title has the title cut short by the window manager
// ("Frequency Characte...ics"): the window keeps at least the title's width, in a bold face as
// title bars mostly draw it, plus room for the title bar's icon and buttons. Call it once the
// title and the layout are set.
inline int titleBarWidth(const QWidget &window)
{
    constexpr int TitleBarExtraPx = 140; // icon, three buttons and the margins around them
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + TitleBarExtraPx;
}

inline void keepTitleWhole(QWidget &window)
{
    const int needed = titleBarWidth(window);
    // A vertical box layout sizes the window itself; a strut holds its width.
    if (auto *box = qobject_cast<QVBoxLayout *>(window.layout()))
        box->addStrut(needed);
    else if (window.minimumWidth() < needed)
        window.setMinimumWidth(needed);
}
