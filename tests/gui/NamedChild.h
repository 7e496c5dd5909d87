#pragma once

#include <QWidget>

// The control of `window` with the object name `name`; a missing control ends the suite, naming
// it, since every step after would test nothing.
template <typename T>
T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}
