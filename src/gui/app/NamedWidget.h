#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// A control with its caption and the objectName the program and its tests know it by.
template <typename Widget>
Widget *namedWidget(const QString &name, const QString &text, QWidget *parent)
{
    auto *widget = new Widget(text, parent);
    widget->setObjectName(name);
    return widget;
}

inline QLabel *namedLabel(const QString &name, const QString &text, QWidget *parent)
{
    return namedWidget<QLabel>(name, text, parent);
}
