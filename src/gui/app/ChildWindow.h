#pragma once

#include <QWidget>

// A child window's Close button: closes the workspace sub-window around it, or the window
// itself when it stands alone.
void closeChildWindow(QWidget *window);

// A measurement window of the workspace: however it is closed, it unloads (stores its choices
// and lets go of what it holds), and Enter presses its default button.
class ChildWindow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    virtual void unload() = 0;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
