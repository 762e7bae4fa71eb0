// The Terminal page: the terminal component on its editor, clearing, loading, saving and
// printing the terminal text, and the Edit menu on the editor.
#include "ksvmainform.h"

#include "advmessagedlg.h"
#include "filechooser.h"
#include "ksvmodcommprot.h"
#include "ksvpterminal.h"
#include "rtfreader.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextEdit>

namespace {

const QString TerminalFilter = QStringLiteral("Terminalfenster (*.rtf)|*.rtf");

} // namespace

void TKSVMainForm::CreateTerminal()
{
    FKSVPTerminal->SetTerminalEditor(KSVTermEditor);
    FKSVModProt->SetTerminal(FKSVPTerminal.get());
    connect(OpenTerminalAct, &QAction::triggered, this, &TKSVMainForm::OpenTerminalActExecute);
    connect(SaveTerminalAct, &QAction::triggered, this, &TKSVMainForm::SaveTerminalActExecute);
}

void TKSVMainForm::ClearTerminalActExecute()
{
    FTerminalFileName.clear();
    KSVTermEditor->clear();
}

// The program folder is seldom writable here; the dialogs start where the last terminal file
// was, else in the user's documents.
QString TKSVMainForm::TerminalFolder() const
{
    if (!FTerminalFileName.isEmpty())
        return QFileInfo(FTerminalFileName).absolutePath();
    return TFileChooser::DocumentsDir();
}

void TKSVMainForm::OpenTerminalActExecute()
{
    TFileChoice choice;
    choice.Kind = TFileChoice::fcOpen;
    choice.Dir = TerminalFolder();
    choice.Filter = TFileChooser::FilterFromPairs(TerminalFilter);
    choice.DefaultSuffix = QStringLiteral("rtf");
    const QString file = TFileChooser::Choose(choice, this);
    if (file.isEmpty())
        return;
    // A device or a pipe would be read for ever; a file is read no further than its limit.
    QFile input(file);
    QString error;
    if (!QFileInfo(file).isFile()) {
        error = QStringLiteral("It is not a regular file.");
    } else if (input.open(QIODevice::ReadOnly)) {
        const QByteArray content = input.read(TRtfReader::MaxBytes + 1);
        if (content.size() > TRtfReader::MaxBytes)
            error = QStringLiteral("The file is too large.");
        else if (FKSVPTerminal->LoadRichText(content, error)) {
            FTerminalFileName = file;
            return;
        }
    } else {
        error = input.errorString();
    }
    AdvMessageDlg(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(file), error), mkError,
                  mbOK, this);
}

void TKSVMainForm::SaveTerminalActExecute()
{
    if (!FTerminalFileName.isEmpty()) {
        SaveTerminalFile(FTerminalFileName);
        return;
    }
    TFileChoice choice;
    choice.Kind = TFileChoice::fcSave;
    choice.Dir = TerminalFolder();
    choice.FileName = QDateTime::currentDateTime().toString(QStringLiteral("'terminal-'yyyyMMdd-HHmm'.rtf'"));
    choice.Filter = TFileChooser::FilterFromPairs(TerminalFilter);
    choice.DefaultSuffix = QStringLiteral("rtf");
    choice.ConfirmOverwrite = true;
    const QString file = TFileChooser::Choose(choice, this);
    if (!file.isEmpty())
        SaveTerminalFile(file);
}

// Written to a temporary file first, so a failed save never leaves half a file.
bool TKSVMainForm::SaveTerminalFile(const QString &FileName)
{
    QSaveFile output(FileName);
    if (output.open(QIODevice::WriteOnly) && output.write(FKSVPTerminal->RichText()) >= 0 && output.commit())
        return true;
    AdvMessageDlg(QStringLiteral("Cannot create file \"%1\". %2")
                      .arg(QDir::toNativeSeparators(FileName), output.errorString()),
                  mkError, mbOK, this);
    return false;
}

// What is pasted goes to the module as typed keys; its echo shows it.
void TKSVMainForm::PasteIntoTerminal()
{
    FKSVPTerminal->SendText(QGuiApplication::clipboard()->text());
}
