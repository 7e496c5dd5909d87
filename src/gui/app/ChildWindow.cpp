#include "gui/app/ChildWindow.h"

#include <QMdiSubWindow>

void closeChildWindow(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}
