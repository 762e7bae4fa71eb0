// The window's answers to the engine's events about files and readout, and the message boxes
// of the parameter-set handlers.
#include "paramfileactions.h"

#include "ksvmodcommprot.h"
#include "modulidseldlg.h"
#include "readoutextension.h"

#include <QApplication>

namespace {

// A question asked in the middle of an operation shows the normal cursor over the hourglass.
class TNormalCursorOverBusy {
public:
    // FPushed records whether an override cursor was already active; only then is the arrow pushed
    // on top, so with no busy cursor nothing changes.
    TNormalCursorOverBusy() : FPushed(QApplication::overrideCursor() != nullptr)
    {
        if (FPushed)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    // Pops exactly the arrow this object pushed, so the cursor underneath comes back after the
    // question.
    ~TNormalCursorOverBusy()
    {
        if (FPushed)
            QApplication::restoreOverrideCursor();
    }
    // Copying is deleted because a copy would restore the override cursor a second time and pop
    // one it never pushed.
    TNormalCursorOverBusy(const TNormalCursorOverBusy &) = delete;
    TNormalCursorOverBusy &operator=(const TNormalCursorOverBusy &) = delete;

private:
    bool FPushed;
};

} // namespace

// Clears the handlers only if this object installed them and the engine still lives (the QPointer
// is null once it is gone); otherwise the engine could call lambdas holding a dangling this.
TParamFileActions::~TParamFileActions()
{
    if (FEventsAttached && FEngine) {
        FEngine->OnInfoMsg = nullptr;
        FEngine->OnParaDownloadError = nullptr;
        FEngine->OnReadoutError = nullptr;
        FEngine->OnModIdSelRequest = nullptr;
        FEngine->OnParaWriteError = nullptr;
        FEngine->OnCmdRun = nullptr;
    }
    // Deleting a null QPointer does nothing, so a dialog already destroyed is not deleted twice.
    delete FModulIdSelDlg;
}

void TParamFileActions::AttachEngineEvents()
{
    // Each lambda captures this, which is why the destructor takes them off again.
    FEngine->OnInfoMsg = [this](TKSVModCommProt *sender, TKSVCommProtMsgKind kind, int &result) {
        KSVModProtInfoMsg(sender, kind, result);
    };
    FEngine->OnParaDownloadError = [this](TKSVModCommProt *sender, const QStringList &names) {
        KSVModProtParaDownloadError(sender, names);
    };
    FEngine->OnReadoutError = [this](TKSVModCommProt *sender, const QString &modId, QStringList &lines) {
        KSVModProtReadoutError(sender, modId, lines);
    };
    FEngine->OnModIdSelRequest = [this](TKSVModCommProt *sender, const QStringList &ids, int &selIdx) {
        KSVModProtModIdSelRequest(sender, ids, selIdx);
    };
    FEngine->OnParaWriteError = [this](TKSVModCommProt *sender, const QString &name, bool refused) {
        KSVModProtParaWriteError(sender, name, refused);
    };
    FEngine->OnCmdRun = [this](TKSVModCommProt *sender, const QString &name, TCmdRunResult result) {
        KSVModProtCmdRun(sender, name, result);
    };
    FEventsAttached = true;
}

// Result goes back to the engine as the button the user pressed; kinds not handled here leave it
// untouched.
void TParamFileActions::KSVModProtInfoMsg(TKSVModCommProt *, TKSVCommProtMsgKind Kind, int &Result)
{
    switch (Kind) {
    case cpmkImpFktNoValidModulId:
        Result = Message(QStringLiteral("The selected file do not include 100% compatible module data (please "
                                        "check it after loading)! Do you want try to load other data?"),
                         mkError, mbOK | mbCancel);
        break;
    case cpmkImpFktOverWriteQuestion:
        // A save back into the same file answers OK without showing the question.
        if (FSavingBack) {
            Result = mrOk;
            break;
        }
        Result = Message(QStringLiteral("Do you want to overwrite the existing data for the module: ") +
                             FEngine->ModId() + QStringLiteral(" ?"),
                         mkWarning, mbOK | mbCancel);
        break;
    }
}

// One error box lists every rejected name followed by a newline, e.g. A and B give "The commands
// A\nB\n are not valid!".
void TParamFileActions::KSVModProtParaDownloadError(TKSVModCommProt *, const QStringList &CmdErrList)
{
    QString text = QStringLiteral("The commands ");
    for (const QString &name : CmdErrList)
        text += name + QLatin1Char('\n');
    Fail(text + QStringLiteral(" are not valid!"));
}

// No file name means nothing to do; a found file hands its lines to the engine through ExtCmdList;
// a missing one is reported and ExtCmdList stays as it was.
void TParamFileActions::KSVModProtReadoutError(TKSVModCommProt *, const QString &ModId, QStringList &ExtCmdList)
{
    const TReadoutExtension extension = LoadReadoutExtension(ModId);
    if (extension.FileName.isEmpty())
        return; // no module type in the identification text: no file to look for
    if (extension.Found) {
        ExtCmdList = extension.Lines;
        return;
    }
    Fail(QStringLiteral("The file: ") + extension.FileName +
         QStringLiteral(" could not found in the KSV500 working directory! Please make sure that the file is "
                        "located in the \"") +
         extension.Dir + QStringLiteral("\" directory!"));
}

// SelIdx gets whatever ChooseModId returns for IdList; the arrow cursor shows while the dialog is
// open.
void TParamFileActions::KSVModProtModIdSelRequest(TKSVModCommProt *, const QStringList &IdList, int &SelIdx)
{
    TNormalCursorOverBusy cursor;
    SelIdx = FModulIdSelDlg->ChooseModId(IdList);
}

// The grid shows the module's value again; the status line says why.
void TParamFileActions::KSVModProtParaWriteError(TKSVModCommProt *, const QString &Name, bool Refused)
{
    // Without a status-bar handler the write error is dropped silently.
    if (OnNotice)
        OnNotice(Refused ? QStringLiteral("The module refused the value of ") + Name
                         : QStringLiteral("The value of ") + Name + QStringLiteral(" could not be written"));
}

// An action row says what became of it: only a confirmed command counts as done.
void TParamFileActions::KSVModProtCmdRun(TKSVModCommProt *, const QString &Name, TCmdRunResult Result)
{
    // Refused, unanswered and moduleless commands each show an error box; crDone alone shows an
    // information box.
    switch (Result) {
    case crDone:
        Inform(QStringLiteral("The module has run the command %1.").arg(Name));
        break;
    case crRefused:
        Fail(QStringLiteral("The module refused the command %1.").arg(Name));
        break;
    case crNoAnswer:
        Fail(QStringLiteral("The module did not answer the command %1: whether it ran is not known.").arg(Name));
        break;
    case crNoModule:
        Fail(QStringLiteral("The command %1 was not run: no module is connected.").arg(Name));
        break;
    }
}

// Every box of this class passes through here, so each is parented to the main window and shows
// the arrow over a running operation; returns the pressed button.
int TParamFileActions::Message(const QString &Msg, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                               TMsgDlgBtn DefaultButton) const
{
    TNormalCursorOverBusy cursor;
    return AdvMessageDlg(Msg, Kind, Buttons, FWindow, DefaultButton);
}

void TParamFileActions::Inform(const QString &Msg) const
{
    Message(Msg, mkInformation);
}

// A single OK button; the result is ignored.
void TParamFileActions::Fail(const QString &Msg) const
{
    Message(Msg, mkError);
}
