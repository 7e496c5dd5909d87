/*
 * Decides which button an Enter key press clicks, and tells the caller whether the key was used
 * up.
 */
#include "gui/app/DefaultButton.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

bool pressDefaultButton(QWidget *window, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    const auto usable = [](QPushButton *button) {
        return button && button->isVisible() && button->isEnabled();
    };
    // A focused widget that is no button casts to null, which usable() refuses, so the search
    // moves on to the default button.
    auto *focused = qobject_cast<QPushButton *>(window->focusWidget());
    if (usable(focused) && window->isAncestorOf(focused)) {
        focused->click();
        return true;
    }
    const auto buttons = window->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->isDefault() && usable(button)) {
            button->click();
            return true;
        }
    }
    return false;
}
