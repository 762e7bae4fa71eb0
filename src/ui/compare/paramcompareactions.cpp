/*
 * Runs "Compare with File": reads a parameter file into a set of its own, compares it with the
 * module's current values, marks the differing table rows and shows the differences in the dialog
 * it owns. The dialog's buttons come back through callbacks that write chosen file values to the
 * module and clear the comparison. After each write the module is compared again with the same
 * file set. FActive, FFileSet, FFileLabel and FResult hold one comparison from CompareWithFile
 * until ClearComparison.
 */
#include "paramcompareactions.h"

#include "advmessagedlg.h"
#include "answersplit.h"
#include "busycursor.h"
#include "filechooser.h"
#include "ksvmodcommprot.h"
#include "ksvparamlist.h"
#include "modcommandlist.h"
#include "modctrlcommand.h"
#include "modulidseldlg.h"
#include "paramcomparedlg.h"
#include "paramfileactions.h"
#include "paramsetfile.h"

#include <QHash>
#include <QWidget>

namespace {


// The tip of a marked row gives the file's value: the whole text for a plain value, or for a curve
// one "name:point value" item per differing point.
QString MarkTip(const TParamDiff &Diff)
{
    if (Diff.Points.isEmpty())
        return QStringLiteral("In the file: ") + Diff.SecondText;
    QStringList points;
    // SecondPoints.value(i) gives an empty string when the file has fewer values than points,
    // rather than reading past the end.
    for (int i = 0; i < Diff.Points.size(); ++i)
        points << QStringLiteral("%1:%2 %3").arg(Diff.Name).arg(Diff.Points[i]).arg(Diff.SecondPoints.value(i));
    return QStringLiteral("In the file: ") + points.join(QStringLiteral(", "));
}

} // namespace

// The actions are a child of Window, and so is the dialog, which is created at once and reused for
// every comparison.
TParamCompareActions::TParamCompareActions(TKSVModCommProt *Engine, TKSVParamList *ParamList,
                                           TParamFileActions *FileActions, QWidget *Window)
    : QObject(Window)
    , FEngine(Engine)
    , FParamList(ParamList)
    , FFileActions(FileActions)
    , FWindow(Window)
    , FDialog(new TParamCompareDlg(Window))
{
    // Each dialog button calls back into this object; the lambdas capture this, so the dialog must
    // not outlive it.
    FDialog->OnWriteEntries = [this](const QList<int> &entries) { WriteEntries(entries); };
    FDialog->OnWriteAll = [this] { WriteAllDifferences(); };
    FDialog->OnClear = [this] { ClearComparison(); };
}

TParamCompareActions::~TParamCompareActions()
{
    // FDialog is a QPointer: if the window has already destroyed the dialog as its child, it is
    // null here and nothing is deleted twice.
    delete FDialog;
}

TParamCompareDlg *TParamCompareActions::Dialog() const
{
    return FDialog;
}

void TParamCompareActions::CompareWithFileClick()
{
    // Without a valid command list there is no module set to compare, so the file is not even
    // asked for.
    if (!FEngine->CmdListValid()) {
        Fail(QStringLiteral("It was no module identified!"));
        return;
    }
    TFileChoice choice;
    choice.Kind = TFileChoice::fcOpen;
    choice.Caption = QStringLiteral("Compare with File");
    choice.Dir = FFileActions->ParaFileDir();
    choice.Filter = TFileChooser::FilterFromPairs(TParamFileActions::ParamFilesFilter());
    // The dialog starts on the filter entry that shows both file kinds.
    choice.SelectedFilter = TFileChooser::FilterEntry(choice.Filter, TParamFileActions::BothKindsFilterIndex);
    choice.DefaultSuffix = QStringLiteral("ksv");
    const QString file = TFileChooser::Choose(choice, FWindow);
    if (!file.isEmpty())
        CompareWithFile(file);
}

bool TParamCompareActions::CompareWithFile(const QString &File)
{
    if (!FEngine->CmdListValid()) {
        Fail(QStringLiteral("It was no module identified!"));
        return false;
    }
    TParamSetFile file;
    if (!file.Open(File)) {
        Fail(file.Error());
        return false;
    }
    int index = 0;
    // Only a .ksv holding several module IDs makes the user choose; a negative answer means
    // cancelled and returns false with no message.
    if (file.ModuleIds().size() > 1 && file.Kind() == TParamSetFile::fkKsv) {
        index = FFileActions->ModulIdSelDlg()->ChooseModId(file.ModuleIds());
        if (index < 0)
            return false;
    }
    TParamSet module;
    // Taken before the file is loaded, because Load gets the module's set as well.
    if (!ModuleSet(module))
        return false;
    TParamSet fileSet;
    if (!file.Load(index, &module, fileSet)) {
        Fail(file.Error());
        return false;
    }
    // State changes only after every step has succeeded, so a failed comparison leaves the
    // previous one shown and usable.
    FFileSet = fileSet;
    FFileLabel = File;
    // For a .ksv the label names the module too, e.g. "C:/p/a.ksv (M2)" when the second ID, "M2",
    // was chosen.
    if (file.Kind() == TParamSetFile::fkKsv)
        FFileLabel += QStringLiteral(" (") + file.ModuleIds().value(index) + QLatin1Char(')');
    // The module is the first side and the file the second, matching the dialog's Module and File
    // columns.
    FResult = TParamSetCompare(module, FFileSet);
    FActive = true;
    ShowResult();
    return true;
}

// The module's values as it holds them now: read again when it is connected.
bool TParamCompareActions::ModuleSet(TParamSet &Set)
{
    // Offline, the command list is compared as it stands; only a connected module is read again
    // first.
    if (FEngine->PortOpen()) {
        TBusyCursor busy;
        const bool read = FEngine->ReadAllParaValues();
        // The busy cursor is taken back before a possible error message box.
        busy.Restore();
        if (!read || !FEngine->CmdListValid()) {
            Fail(QStringLiteral("Could not read the module's values!"));
            return false;
        }
    }
    Set = TParamSet::FromCommands(*FEngine->CmdList());
    return true;
}

void TParamCompareActions::Recompare()
{
    // A module that lost its command list can no longer be compared, so the comparison is cleared
    // instead.
    if (!FEngine->CmdListValid()) {
        ClearComparison();
        return;
    }
    // Compares the current command values with the kept file set; the module is not read again
    // here.
    FResult = TParamSetCompare(TParamSet::FromCommands(*FEngine->CmdList()), FFileSet);
    ShowResult();
}

void TParamCompareActions::ShowResult()
{
    // Only entries that differ on both sides get a mark; keys are lower-case names, so the table
    // finds a row whatever its case.
    QHash<QString, QString> tips;
    for (const TParamDiff &diff : FResult.Entries())
        if (diff.State == TParamDiff::dsDifferent)
            tips.insert(diff.Name.toLower(), MarkTip(diff));
    FParamList->SetCompareMarks(tips);
    FDialog->ShowResult(FResult, FFileLabel);
    // The dialog is not modal: show() returns at once, and raise() brings it in front when it was
    // already open.
    FDialog->show();
    FDialog->raise();
}

void TParamCompareActions::WriteAllDifferences()
{
    QList<int> entries;
    // Every entry index is passed; WriteEntries itself skips the ones that are not "different".
    for (int i = 0; i < FResult.Entries().size(); ++i)
        entries << i;
    WriteEntries(entries);
}

void TParamCompareActions::WriteEntries(const QList<int> &Entries)
{
    // Without an active comparison, FResult and FFileSet are empty, so nothing is written.
    if (!FActive)
        return;
    // The entries go away with the next comparison: take copies first.
    QList<TParamDiff> diffs;
    // Indexes out of range, and entries found on only one side, are skipped silently.
    for (int i : Entries)
        if (i >= 0 && i < FResult.Entries().size() && FResult.Entries()[i].State == TParamDiff::dsDifferent)
            diffs << FResult.Entries()[i];
    QStringList failed;
    {
        TBusyCursor busy;
        for (const TParamDiff &diff : diffs)
            if (!WriteFileValue(diff))
                failed << diff.Name;
    }
    // Compared again even after failures, so the table and dialog show what the module holds now.
    Recompare();
    if (!failed.isEmpty())
        Fail(QStringLiteral("The module did not take the value of ") + failed.join(QStringLiteral(", ")) +
             QLatin1Char('!'));
}

// A write may make the engine identify again and replace its commands: each one is looked up
// by name just before it is written.
bool TParamCompareActions::WriteFileValue(const TParamDiff &Diff)
{
    // Both are looked up by name in the current lists: the file set gives the value, the engine's
    // list the command to change.
    const TParamValue *value = FFileSet.Find(Diff.Name);
    TModCtrlCommand *cmd = ModuleCommand(Diff.Name);
    // A lost port is not offline data: nothing reaches the module, so nothing changes here.
    if (!value || !cmd || FEngine->PortLost())
        return false;
    // A snapshot of every module value before the change, used to put the command back if the
    // write fails.
    const TParamSet before = TParamSet::FromCommands(*FEngine->CmdList());
    // Diff.Points limits the items to the differing curve points; a plain value gives its whole
    // item list.
    for (const QStringList &items : value->WriteItems(Diff.Points))
        ApplyValues(cmd, items);
    if (!FEngine->PortOpen()) {
        // Changed() makes the shown value follow the new one, and NoteOfflineEdit records that the
        // offline data was edited.
        cmd->Changed(); // offline data: the value is only kept and shown
        FEngine->NoteOfflineEdit();
        return true;
    }
    if (FEngine->WritePara(cmd))
        return true;
    // The module was not written: its command shows what the module held before, so the
    // difference stays on view.
    const TParamValue *held = before.Find(Diff.Name);
    // The command is looked up again, since a failed write may have replaced the engine's
    // commands.
    if (TModCtrlCommand *current = ModuleCommand(Diff.Name); current && held) {
        for (const QStringList &items : held->WriteItems())
            ApplyValues(current, items);
        current->Changed();
    }
    return false;
}

TModCtrlCommand *TParamCompareActions::ModuleCommand(const QString &Name) const
{
    // A list that is not valid has no commands to give, so every name yields null.
    if (!FEngine->CmdListValid())
        return nullptr;
    TModCommandList *list = FEngine->CmdList();
    // Null when the name is not found or names a command that is not a control command.
    return dynamic_cast<TModCtrlCommand *>(list->Command(list->IndexOf(Name)));
}

void TParamCompareActions::ClearComparison()
{
    // The dialog is closed, not deleted, so a later comparison reuses it.
    FActive = false;
    FResult = TParamSetCompare();
    FFileSet = TParamSet();
    FParamList->ClearCompareMarks();
    FDialog->close();
}

void TParamCompareActions::Fail(const QString &Msg) const
{
    // Every failure is shown as a modal error box with only OK, over the main window.
    AdvMessageDlg(Msg, mkError, mbOK, FWindow);
}
