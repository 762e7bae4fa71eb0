/*
 * Adds one menu entry per manual in the static table, in table order, and connects each entry's
 * click to OpenManual with the entry's index. OpenManual looks for the file in each search folder
 * in turn and shows the first one found in the viewer. When no folder has it, an error names the
 * path in the first folder.
 */
#include "helpmenuactions.h"

#include "advmessagedlg.h"
#include "webbrowserdlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

const QList<THelpMenuActions::TManual> &THelpMenuActions::Manuals()
{
    // Built once, on the first call. The index each menu entry captures is its row in this table.
    static const QList<TManual> manuals = {
        {"MMIManualDe", QStringLiteral("Benutzerhandbuch (Deutsch)"), QStringLiteral("ksv500-handbuch-de.pdf")},
        {"MMIManualEn", QStringLiteral("User Manual (English)"), QStringLiteral("ksv500-manual-en.pdf")},
        {"MMIQuickStartDe", QStringLiteral("Schnellstart mit dem simulierten Modul"),
         QStringLiteral("ksv500-schnellstart-de.pdf")},
        {"MMIQuickStartEn", QStringLiteral("Quick Start with the Simulated Module"),
         QStringLiteral("ksv500-quickstart-en.pdf")},
        {"MMIKsvctlDe", QStringLiteral("Kommandozeilenwerkzeug ksvctl"), QStringLiteral("ksvctl-de.pdf")},
        {"MMIKsvctlEn", QStringLiteral("Command-Line Tool ksvctl"), QStringLiteral("ksvctl-en.pdf")},
        {"MMIKsvsimDe", QStringLiteral("Modulsimulator ksvsim"), QStringLiteral("ksvsim-de.pdf")},
        {"MMIKsvsimEn", QStringLiteral("Module Simulator ksvsim"), QStringLiteral("ksvsim-en.pdf")},
        {"MMISerialDe", QStringLiteral("Serielle Schnittstellen unter Linux"), QStringLiteral("serial-ports-de.pdf")},
        {"MMISerialEn", QStringLiteral("Serial Ports on Linux"), QStringLiteral("serial-ports-en.pdf")},
    };
    return manuals;
}

THelpMenuActions::THelpMenuActions(QMenu *Menu, TWebBrowserDlg *Viewer, QWidget *Parent)
    : QObject(Parent), FViewer(Viewer), FParent(Parent), FFolders(DefaultFolders())
{
    for (int i = 0; i < Manuals().size(); ++i) {
        QAction *entry = Menu->addAction(Manuals()[i].Caption);
        entry->setObjectName(QString::fromLatin1(Manuals()[i].Name));
        connect(entry, &QAction::triggered, this, [this, i] { OpenManual(i); });
        FEntries << entry;
    }
}

QStringList THelpMenuActions::DefaultFolders()
{
    const QDir program(QCoreApplication::applicationDirPath());
    // Example: a program in /opt/x/bin gives /opt/x/bin and /opt/x/share/ksv500, because cleanPath
    // resolves the "..".
    return {program.absolutePath(), QDir::cleanPath(program.filePath(QStringLiteral("../share/ksv500")))};
}

QString THelpMenuActions::ManualPath(const QString &FileName) const
{
    for (const QString &folder : FFolders) {
        const QString path = QDir(folder).filePath(FileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    // When the file is not found, the path in the first folder is returned so the error names
    // where the file was expected. With no folders, the bare file name is returned.
    return FFolders.isEmpty() ? FileName : QDir(FFolders.first()).filePath(FileName);
}

void THelpMenuActions::OpenManual(int Index)
{
    // For an index outside the table, value() gives an empty file name, which is never found as a
    // file, so the error is shown.
    const QString path = ManualPath(Manuals().value(Index).FileName);
    if (QFileInfo(path).isFile())
        FViewer->ShowDocument(path, 800, 1000);
    else
        AdvMessageDlg(QStringLiteral("The file \"") + path + QStringLiteral("\" do not exists!"), mkError, mbOK,
                      FParent);
}
