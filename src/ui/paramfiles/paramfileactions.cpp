// The window's parameter-set handlers: module memory, parameter files, parameter views and
// offline data.
#include "paramfileactions.h"

#include "appinikeys.h"
#include "busycursor.h"
#include "importinputfilter.h"
#include "ksvmodcommprot.h"
#include "modulidseldlg.h"
#include "osapplini.h"
#include "osxmlbasedom.h"

#include <QAbstractButton>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>

#include <array>
#include <utility>

namespace {

// Filters are written as description|pattern pairs, which ChooseFile converts with
// TFileChooser::FilterFromPairs.
const QString OfflineFilter = QStringLiteral("Offline Modulparameter (*.ksv)|*.ksv");
const QString ViewKsvFilter = QStringLiteral("KSV Modulparameter (*.ksv)|*.ksv");

// Result codes of the two file downloads.
constexpr int DownloadNoCmdList = 2;
constexpr int DownloadOtherModule = 3;
constexpr int DownloadUnusable = 4;
constexpr int DownloadPartial = 5;
// How many of the values that were not written a message names.
constexpr int NamesShown = 5;

const QString TextFileNotCorrect = QStringLiteral("The selected file is not correct or empty!");

// Each view button waits for its own echo, whatever its caption says.
const std::array<QString, 6> ModeEchoes = {
    QStringLiteral("MODE SYSTEM"), QStringLiteral("MODE IO_CONFIG"), QStringLiteral("MODE START_UP"),
    QStringLiteral("MODE POSITION"), QStringLiteral("MODE OUTPUT"), QStringLiteral("MODE P_STAGE"),
};
// Milliseconds that SendCmd waits for the echo after a view button.
constexpr int ModeEchoTimeoutMs = 200;

} // namespace

// The object is parented to the window, so Qt deletes it with the window; the selection dialog is
// parented to the window too. The engine and the ini object are not owned here.
TParamFileActions::TParamFileActions(TKSVModCommProt *Engine, TosApplIni *ApplIni, QWidget *Window)
    : QObject(Window)
    , FEngine(Engine)
    , FApplIni(ApplIni)
    , FWindow(Window)
    , FModulIdSelDlg(new TModulIdSelDlg(Window))
{
}

// Replaces the whole list. Null entries are kept and are skipped later by ModeClick.
void TParamFileActions::SetModeButtons(const QList<QAbstractButton *> &Buttons)
{
    FModeButtons.clear();
    for (QAbstractButton *button : Buttons)
        FModeButtons << button;
}

void TParamFileActions::BtnSaveClick()
{
    TBusyCursor busy;
    const bool saved = FEngine->SaveParameters();
    // The busy cursor is restored before the message box opens.
    busy.Restore();
    if (saved)
        Inform(QStringLiteral("Data saved!"));
    else
        Fail(QStringLiteral("Couldn`t save!!!"));
}

// The whole parameter set of a possibly running machine goes: only on an explicit Yes.
void TParamFileActions::BtnDefaultClick()
{
    const QString question =
        QStringLiteral("Reset all parameters of %1 to the factory values?").arg(FEngine->ModId().trimmed());
    // mbNo is the default button, so Enter answers No. Any answer but Yes leaves the module
    // untouched.
    if (Message(question, mkConfirmation, mbYes | mbNo, mbNo) != mrYes)
        return;
    RunMemoryReload(&TKSVModCommProt::LoadDefaults, QStringLiteral("Data set to default!"),
                    QStringLiteral("Couldn`t set to default!!!"));
}

void TParamFileActions::BtnLoadBackClick()
{
    RunMemoryReload(&TKSVModCommProt::LoadBack, QStringLiteral("Data loadback ok!"),
                    QStringLiteral("Couldn`t loadback data!!!"));
}

// The module's values changed as a whole: the window identifies the module again first.
void TParamFileActions::RunMemoryReload(bool (TKSVModCommProt::*Operation)(), const QString &Done,
                                        const QString &Failed)
{
    TBusyCursor busy;
    // Operation is a member-function pointer, so LoadDefaults and LoadBack share the cursor
    // handling and the reporting.
    const bool ok = (FEngine->*Operation)();
    busy.Restore();
    if (!ok) {
        Fail(Failed);
        return;
    }
    // The new identification is requested only after a successful operation, and before the
    // success message.
    RequestIdentify();
    Inform(Done);
}

QString TParamFileActions::ParamFilesFilter()
{
    return QStringLiteral("Modulparameter (*.ksv *.par)|*.ksv;*.par|Modulparameter *.par (old)|*.par|"
                          "Modulparameter *.ksv (new)|*.ksv");
}

QString TParamFileActions::ProposedFileName(const QString &Suffix) const
{
    QString type;
    FEngine->GetModType(type);
    // Any character other than a letter, digit, underscore, dot or hyphen becomes an underscore,
    // so the module type can be used in a file name.
    type.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    if (type.isEmpty())
        type = QStringLiteral("module");
    // The quoted parts of the format are literal, so the name reads: type, hyphen, eight date
    // digits, dot, suffix.
    return type + QDate::currentDate().toString(QStringLiteral("'-'yyyyMMdd'.'")) + Suffix;
}

void TParamFileActions::BBtnUploadClick()
{
    const QString file =
        ChooseFile(TFileChoice::fcSave, ParamFilesFilter(), BothKindsFilterIndex, ProposedFileName(QStringLiteral("ksv")));
    // A cancelled chooser returns an empty name, and nothing is saved or stored.
    if (file.isEmpty())
        return;
    if (!SaveFile(file)) {
        ReportSaveError(file);
        return;
    }
    // The folder is remembered only after a successful save.
    StoreParaFileDir(file);
    NotifyOfflineState();
    Inform(QStringLiteral("Data saved in \"") + file + QLatin1Char('"'));
}

// A save the user declined, or one without a module list, has no reason to show.
void TParamFileActions::ReportSaveError(const QString &FileName)
{
    const QString reason = FEngine->FileError();
    if (!reason.isEmpty())
        Fail(QStringLiteral("The file \"") + FileName + QStringLiteral("\" could not be saved: ") + reason);
}

bool TParamFileActions::SaveFile(const QString &FileName)
{
    const QString extension = QFileInfo(FileName).suffix();
    TBusyCursor busy;
    if (extension == QLatin1String("par"))
        return FEngine->SaveParaFile(FileName);
    if (extension == QLatin1String("ksv"))
        return FEngine->SaveCmdListFile(FileName);
    // Only the lower-case suffixes par and ksv are saved. Any other suffix returns false, and
    // ReportSaveError then speaks only if the engine holds a file error.
    return false;
}

void TParamFileActions::BBtnDownloadClick()
{
    const QString file = ChooseFile(TFileChoice::fcOpen, ParamFilesFilter(), BothKindsFilterIndex);
    if (!file.isEmpty()) {
        // Letter case counts: a ".PAR" file is neither kind and loads nothing.
        const QString extension = QFileInfo(file).suffix();
        if (extension == QLatin1String("par"))
            DownloadParFile(file);
        else if (extension == QLatin1String("ksv"))
            DownloadKsvFile(file);
        StoreParaFileDir(file);
    }
    // The identification is requested even when the chooser was cancelled.
    RequestIdentify();
    if (!FImportSummary.isEmpty() && OnNotice)
        OnNotice(std::exchange(FImportSummary, QString()));
}

// Both downloads run twice in succession, the second settling values whose limits or
// visibility depend on others; the first result is not used, unless the link was lost.
int TParamFileActions::RunDownloadTwice(const std::function<int()> &Download)
{
    TBusyCursor busy;
    const int first = Download();
    // When the first run ends partial with the link lost, the second run is skipped and the first
    // result is reported.
    if (first == DownloadPartial && FEngine->LinkLost())
        return first;
    return Download();
}

void TParamFileActions::ReportNotWritten()
{
    const QStringList names = FEngine->NotWritten();
    QString text = FEngine->LinkLost() ? QStringLiteral("The module stopped answering. ") : QString();
    if (names.isEmpty()) {
        Fail(text + QStringLiteral("The values could not be read back from the module."));
        return;
    }
    text += names.size() == 1 ? QStringLiteral("1 value was not written to the module: ")
                              : QStringLiteral("%1 values were not written to the module: ").arg(names.size());
    // Only the first NamesShown names are listed. With 7 names the text reads "7 values were not
    // written to the module: " followed by five names and an ellipsis.
    text += QStringList(names.mid(0, NamesShown)).join(QStringLiteral(", "));
    if (names.size() > NamesShown)
        text += QStringLiteral(", \u2026");
    Fail(text);
}

// The window's progress lets input through between two values; none of it reaches the window.
int TParamFileActions::RunImport(const std::function<int()> &Download)
{
    // The filter lives until RunImport returns, so input stays blocked for the whole download,
    // including both passes of RunDownloadTwice.
    TImportInputFilter filter(FWindow);
    if (OnImportRunning)
        OnImportRunning(true);
    const int result = Download();
    if (OnImportRunning)
        OnImportRunning(false);
    return result;
}

// "Import: 28 values written, 2 not written: RA_UP, CC" for the status bar.
QString TParamFileActions::ImportSummary() const
{
    const QStringList notWritten = FEngine->NotWritten();
    const int written = int(FEngine->Written().size());
    // A single value gets the singular wording.
    QString text = written == 1 ? QStringLiteral("Import: 1 value written")
                                : QStringLiteral("Import: %1 values written").arg(written);
    if (!notWritten.isEmpty())
        text += QStringLiteral(", %1 not written: %2").arg(notWritten.size()).arg(notWritten.join(QStringLiteral(", ")));
    return text;
}

void TParamFileActions::DownloadParFile(const QString &FileName)
{
    int result =
        RunImport([&] { return RunDownloadTwice([&] { return FEngine->DownloadParaFile(FileName, false); }); });
    // Only a mismatch with the identified module asks. On Yes the file is loaded once more with
    // the second argument true, in a single pass.
    if (result == DownloadOtherModule &&
        Message(QStringLiteral("The selected file is not 100 % compatible to the identified module (please "
                               "check it after loading! Do you want to load it?"),
                mkWarning, mbYes | mbNo) == mrYes) {
        TBusyCursor busy;
        result = RunImport([&] { return FEngine->DownloadParaFile(FileName, true); });
    }
    // The summary is kept for BBtnDownloadClick to pass on. A partial result gets the summary as
    // well as the failure message.
    if (result == 0 || result == DownloadPartial)
        FImportSummary = ImportSummary();
    if (result == DownloadNoCmdList)
        Fail(QStringLiteral("It was no modul identified!"));
    else if (result == DownloadUnusable)
        Fail(TextFileNotCorrect);
    else if (result == DownloadPartial)
        ReportNotWritten();
}

void TParamFileActions::DownloadKsvFile(const QString &FileName)
{
    // This path stores no summary, so BBtnDownloadClick shows none after a .ksv download.
    const int result = RunDownloadTwice([&] { return FEngine->DownloadCmdListFile(FileName); });
    if (result == DownloadNoCmdList)
        Fail(QStringLiteral("It was no module identified!"));
    else if (result == DownloadOtherModule)
        Message(QStringLiteral("The selected file is not 100 % compatible to the identified module (please "
                               "check it after loading!"),
                mkWarning);
    else if (result == DownloadUnusable)
        Fail(TextFileNotCorrect);
    else if (result == DownloadPartial)
        ReportNotWritten();
}

void TParamFileActions::ModeClick(int Index)
{
    // Index is 1-based and must fit both the six echoes and the buttons handed in. A null button
    // makes the click do nothing.
    if (Index < 1 || Index > int(ModeEchoes.size()) || Index > FModeButtons.size() || !FModeButtons[Index - 1])
        return;
    QAbstractButton *pressed = FModeButtons[Index - 1];
    {
        TBusyCursor busy;
        QString answer;
        // The outcome is not judged: the refreshed view shows what the module now offers.
        FEngine->SendCmd(QStringLiteral("MODE ") + pressed->text() + QLatin1Char('\r'), ModeEchoes[Index - 1],
                         ModeEchoTimeoutMs, answer, QStringLiteral(">"));
        FEngine->RefreshParaView();
    }
    // The pressed button turns bold and every other button normal, so the last chosen view stands
    // out.
    for (QAbstractButton *button : FModeButtons) {
        if (!button)
            continue;
        QFont font = button->font();
        font.setBold(button == pressed);
        button->setFont(font);
    }
}

void TParamFileActions::MMILoadOfflineCmdListClick()
{
    const QString file = ChooseFile(TFileChoice::fcOpen, OfflineFilter, 1);
    if (!file.isEmpty())
        LoadOfflineCmdList(file);
}

bool TParamFileActions::LoadOfflineCmdList(const QString &file)
{
    // A Cancel, or a failed save-back, stops the load before the engine's data is touched.
    if (!AskToSaveOfflineEdits())
        return false;
    bool loaded = false;
    {
        TBusyCursor busy;
        loaded = FEngine->LoadOfflineCmdList(file);
    }
    if (OnModIdShown)
        OnModIdShown(loaded ? FEngine->ModId() : QString());
    if (loaded && OnOfflineDataLoaded)
        OnOfflineDataLoaded();
    // The folder and the offline state are updated even when loading fails.
    StoreParaFileDir(file);
    NotifyOfflineState();
    return loaded;
}

void TParamFileActions::MMISaveCmdListClick()
{
    const QString file = ChooseFile(TFileChoice::fcSave, OfflineFilter, 1, ProposedFileName(QStringLiteral("ksv")));
    if (file.isEmpty())
        return;
    bool saved = false;
    {
        TBusyCursor busy;
        saved = FEngine->SaveCmdListFile(file);
    }
    if (!saved) {
        ReportSaveError(file);
        return;
    }
    StoreParaFileDir(file);
    NotifyOfflineState();
    Inform(QStringLiteral("Data saved in \"") + file + QLatin1Char('"'));
}

bool TParamFileActions::AskToSaveOfflineEdits()
{
    if (!FEngine->OfflineEdited())
        return true;
    const QString file = FEngine->OfflineFile();
    const int answer = Message(QStringLiteral("The offline data has unsaved changes. Save them to \"%1\"?")
                                   .arg(QDir::toNativeSeparators(file)),
                               mkConfirmation, mbYes | mbNo | mbCancel, mbYes);
    // No discards the changes and lets the caller go on. Cancel, or closing the box, returns
    // false.
    if (answer == mrNo)
        return true;
    if (answer != mrYes)
        return false;
    bool saved = false;
    {
        TBusyCursor busy;
        // FSavingBack is true only while SaveCmdListFile runs and is reset right after it.
        FSavingBack = true;
        saved = FEngine->SaveCmdListFile(file);
        FSavingBack = false;
    }
    if (!saved) {
        const QString reason = FEngine->FileError();
        Fail(QStringLiteral("The changes could not be saved to \"%1\".").arg(QDir::toNativeSeparators(file)) +
             (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason));
        return false;
    }
    NotifyOfflineState();
    return true;
}

void TParamFileActions::NotifyOfflineState()
{
    if (OnOfflineStateChanged)
        OnOfflineStateChanged();
}

void TParamFileActions::MMIViewKSVFileClick()
{
    const QString file = ChooseFile(TFileChoice::fcOpen, ViewKsvFilter, 1);
    if (file.isEmpty())
        return;
    // A device or a pipe would be read for ever, a huge file would fill the memory.
    const QFileInfo info(file);
    // A missing file also fails isFile, so it gets the "not a regular file" reason.
    const QString reason = !info.isFile()                               ? QStringLiteral("It is not a regular file.")
                           : info.size() > TosXMLBaseDOM::MaxFileSize ? QStringLiteral("The file is too large.")
                                                                        : QString();
    if (!reason.isEmpty()) {
        Fail(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(file), reason));
        return;
    }
    ShowDocument(file);
    StoreParaFileDir(file);
}

void TParamFileActions::ShowDocument(const QString &FileName)
{
    // Without a handler, the file opens in the system's default program for its type.
    if (OnShowDocument)
        OnShowDocument(FileName);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(FileName));
}

void TParamFileActions::RequestIdentify()
{
    if (OnIdentifyRequest)
        OnIdentifyRequest();
}

QString TParamFileActions::ParaFileDir() const
{
    // The program's folder is seldom writable: the documents folder is where files go at first.
    const QString stored = FApplIni->ReadString(QLatin1String(IniSection::Application),
                                                QLatin1String(IniKey::ParaFilePath), QString());
    // A stored folder that no longer exists also falls back to the documents folder.
    return !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : TFileChooser::DocumentsDir();
}

void TParamFileActions::StoreParaFileDir(const QString &FileName)
{
    // Stores the file's absolute folder in native separators, not the file itself.
    FApplIni->WriteString(QLatin1String(IniSection::Application), QLatin1String(IniKey::ParaFilePath),
                          QDir::toNativeSeparators(QFileInfo(FileName).absolutePath()));
}

// Saves never ask before replacing a file: the .ksv save asks itself before it replaces the
// module's data in it.
QString TParamFileActions::ChooseFile(TFileChoice::TKind Kind, const QString &PairFilter, int FilterIndex,
                                      const QString &FileName) const
{
    TFileChoice choice;
    choice.Kind = Kind;
    choice.Dir = ParaFileDir();
    choice.FileName = FileName;
    choice.Filter = TFileChooser::FilterFromPairs(PairFilter);
    choice.SelectedFilter = TFileChooser::FilterEntry(choice.Filter, FilterIndex);
    // Every choice uses ksv as the default suffix, also when the .par filter is selected.
    choice.DefaultSuffix = QStringLiteral("ksv");
    choice.ConfirmOverwrite = false;
    return TFileChooser::Choose(choice, FWindow);
}
