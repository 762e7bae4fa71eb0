#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;
class TWebBrowserDlg;

// The Help menu's manual entries: five manuals, each in German and then in English. A click
// shows the entry's PDF file from the program's folder (or the installed data folder) in the
// document viewer, or says which file is missing.
class THelpMenuActions : public QObject {
    Q_OBJECT
public:
    struct TManual {
        const char *Name; // object name of the menu entry
        QString Caption;
        QString FileName;
    };
    static const QList<TManual> &Manuals();

    THelpMenuActions(QMenu *Menu, TWebBrowserDlg *Viewer, QWidget *Parent);

    QList<QAction *> Entries() const { return FEntries; }
    // The folders searched, in order; the first is the one a missing-file message names.
    QStringList Folders() const { return FFolders; }
    void SetFolders(const QStringList &Folders) { FFolders = Folders; }
    // The program's folder, then <prefix>/share/ksv500 beside its bin folder.
    static QStringList DefaultFolders();

    void OpenManual(int Index);

private:
    QString ManualPath(const QString &FileName) const;

    TWebBrowserDlg *FViewer;
    QWidget *FParent;
    QList<QAction *> FEntries;
    QStringList FFolders;
};
