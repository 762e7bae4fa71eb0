#pragma once

#include "advmessagedlg.h"
#include "filechooser.h"
#include "ksvcommtypes.h"
#include "modulidseldlg.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QWidget;
class TKSVModCommProt;
class TosApplIni;

// What the main window does with parameter sets: the module memory buttons, parameter import
// and export through .par and .ksv files, the parameter-view buttons, the File-menu entries
// for offline data, and the answers to the engine's questions about files and readout. Every
// message goes through AdvMessageDlg, every file dialog through TFileChooser.
class TParamFileActions : public QObject {
    Q_OBJECT
public:
    TParamFileActions(TKSVModCommProt *Engine, TosApplIni *ApplIni, QWidget *Window);
    ~TParamFileActions() override;

    // Installs the engine's OnInfoMsg, OnParaDownloadError, OnReadoutError and
    // OnModIdSelRequest; they are taken off again when this object goes.
    void AttachEngineEvents();
    // The buttons MODE_1 ... MODE_6 in this order; their captions are the views sent.
    void SetModeButtons(const QList<QAbstractButton *> &Buttons);

    // Module memory.
    void BtnSaveClick();
    void BtnDefaultClick();
    void BtnLoadBackClick();
    // Import parameter from the module into a file, export a file to the module.
    void BBtnUploadClick();
    void BBtnDownloadClick();
    // Parameter view button Index, 1 ... 6.
    void ModeClick(int Index);
    // File menu.
    void MMILoadOfflineCmdListClick();
    // Loads a .ksv file as offline data (the module choice comes up when it holds several).
    bool LoadOfflineCmdList(const QString &file);
    void MMISaveCmdListClick();
    void MMIViewKSVFileClick();
    // Before offline data with unsaved edits is replaced or the window closes: asks whether to
    // save them into their file. True when the caller may go on (nothing to save, saved, or
    // discarded on No); false on Cancel or when the save failed.
    bool AskToSaveOfflineEdits();

    // The engine's events (installed by AttachEngineEvents).
    void KSVModProtInfoMsg(TKSVModCommProt *Sender, TKSVCommProtMsgKind Kind, int &Result);
    void KSVModProtParaDownloadError(TKSVModCommProt *Sender, const QStringList &CmdErrList);
    void KSVModProtReadoutError(TKSVModCommProt *Sender, const QString &ModId, QStringList &ExtCmdList);
    void KSVModProtModIdSelRequest(TKSVModCommProt *Sender, const QStringList &IdList, int &SelIdx);
    void KSVModProtParaWriteError(TKSVModCommProt *Sender, const QString &Name, bool Refused);
    void KSVModProtCmdRun(TKSVModCommProt *Sender, const QString &Name, TCmdRunResult Result);

    // The folder every parameter file dialog starts in: the stored one if it still exists,
    // otherwise the user's documents folder.
    QString ParaFileDir() const;
    // The filter of the dialogs that take both kinds of parameter file; its first entry takes both.
    static QString ParamFilesFilter();
    static constexpr int BothKindsFilterIndex = 1;
    // The name proposed for a parameter set saved from the module: its type and the date.
    QString ProposedFileName(const QString &Suffix) const;
    TModulIdSelDlg *ModulIdSelDlg() const { return FModulIdSelDlg; }

    // What the handlers change on the main window.
    std::function<void()> OnIdentifyRequest;                 // press the Identify button
    std::function<void(const QString &ModId)> OnModIdShown;  // status panel 4 (empty: clear it)
    std::function<void()> OnOfflineDataLoaded;               // enable monitor, scope and print
    // Shows a file in the document viewer; without one the desktop's viewer opens it.
    std::function<void(const QString &FileName)> OnShowDocument;
    // A line for the status bar (a value the module did not take, the summary of an import).
    std::function<void(const QString &Text)> OnNotice;
    // A .par import starts (true) or ends: meanwhile the window's progress may let input
    // through, which a filter keeps away from the window's controls.
    std::function<void(bool Running)> OnImportRunning;
    // Offline data was loaded, saved into a file or given up.
    std::function<void()> OnOfflineStateChanged;

private:
    QString ChooseFile(TFileChoice::TKind Kind, const QString &PairFilter, int FilterIndex,
                       const QString &FileName = {}) const;
    void StoreParaFileDir(const QString &FileName);
    int Message(const QString &Msg, TMsgDlgType Kind, TMsgDlgButtons Buttons = mbOK,
                TMsgDlgBtn DefaultButton = TMsgDlgBtn(0)) const;
    void Inform(const QString &Msg) const;
    void Fail(const QString &Msg) const;
    void RequestIdentify();
    void RunMemoryReload(bool (TKSVModCommProt::*Operation)(), const QString &Done, const QString &Failed);
    void DownloadParFile(const QString &FileName);
    void DownloadKsvFile(const QString &FileName);
    int RunDownloadTwice(const std::function<int()> &Download);
    int RunImport(const std::function<int()> &Download);
    void ReportNotWritten();
    QString ImportSummary() const;
    bool SaveFile(const QString &FileName);
    void ReportSaveError(const QString &FileName);
    void ShowDocument(const QString &FileName);
    void NotifyOfflineState();

    QPointer<TKSVModCommProt> FEngine;
    TosApplIni *FApplIni;
    QWidget *FWindow;
    QPointer<TModulIdSelDlg> FModulIdSelDlg;
    QList<QPointer<QAbstractButton>> FModeButtons;
    bool FEventsAttached = false;
    QString FImportSummary; // shown once the module has been identified again
    // Saving offline data back into its own file: the user agreed to replace it already.
    bool FSavingBack = false;
};
