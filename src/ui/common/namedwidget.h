#pragma once

#include <QString>

// Gives a widget its object name where it is created: tests and settings find controls by it.
template <typename T>
T *Named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}
