#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// While a parameter file goes into the module, the event loop turns between two values: the
// window repaints, moves and scrolls, but a click, key or shortcut on it (which could start
// another exchange in the middle of the import, or close the port) is dropped, not kept for
// later. Dialogs of their own stay usable. Installed for the object's lifetime.
class TImportInputFilter : public QObject {
public:
    explicit TImportInputFilter(QWidget *Window);
    ~TImportInputFilter() override;
    TImportInputFilter(const TImportInputFilter &) = delete;
    TImportInputFilter &operator=(const TImportInputFilter &) = delete;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool OnWindow(QObject *Watched) const;

    QPointer<QWidget> FWindow;
};
