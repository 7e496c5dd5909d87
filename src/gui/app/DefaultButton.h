#pragma once

class QKeyEvent;
class QWidget;

// The measurement windows are plain widgets inside the main window, where Qt gives Enter to no
// default button. This gives them the dialog behaviour: Enter or Return clicks the focused
// button, else the window's visible, enabled default button. True when a button was clicked.
bool pressDefaultButton(QWidget *window, QKeyEvent *event);
