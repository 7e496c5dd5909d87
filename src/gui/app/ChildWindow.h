#pragma once

class QWidget;

// A child window's Close button: closes the workspace sub-window around it, or the window
// itself when it stands alone.
void closeChildWindow(QWidget *window);
