/*
 * Routes closing and Enter for workspace windows, with unload() run inside the close event.
 */
#include "gui/app/ChildWindow.h"

#include "gui/app/DefaultButton.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>

void closeChildWindow(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

void ChildWindow::closeEvent(QCloseEvent *event)
{
    // unload() returns nothing, so it cannot veto the close.
    unload();
    event->accept();
}

void ChildWindow::keyPressEvent(QKeyEvent *event)
{
    if (!pressDefaultButton(this, event))
        QWidget::keyPressEvent(event);
}
