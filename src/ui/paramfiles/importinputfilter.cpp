/*
 * Drops user input aimed at one window for as long as the object lives. The constructor installs
 * the filter on the whole application and the destructor removes it, so every event in the program
 * passes eventFilter. eventFilter swallows input and close events that OnWindow places on the
 * window.
 */
#include "importinputfilter.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

TImportInputFilter::TImportInputFilter(QWidget *Window) : FWindow(Window)
{
    qApp->installEventFilter(this);
}

TImportInputFilter::~TImportInputFilter()
{
    qApp->removeEventFilter(this);
}

bool TImportInputFilter::OnWindow(QObject *Watched) const
{
    if (!FWindow)
        return false;
    if (Watched == FWindow.data() || Watched == static_cast<QObject *>(FWindow->windowHandle()))
        return true;
    auto *widget = qobject_cast<QWidget *>(Watched);
    // A widget anywhere inside the window counts, through window(). Other top-level windows, such
    // as a dialog opened meanwhile, give false and keep their input.
    return widget && widget->window() == FWindow.data();
}

bool TImportInputFilter::eventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::Close:
        // A shortcut goes to its action, which belongs to the window.
        if (OnWindow(Watched) || (Event->type() == QEvent::Shortcut && !qobject_cast<QWidget *>(Watched))) {
            // Ignoring the event and returning true discards it outright, so nothing is queued to
            // run later.
            Event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}
