#pragma once

#include "paramset.h"
#include "paramsetcompare.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TKSVModCommProt;
class TKSVParamList;
class TModCtrlCommand;
class TParamCompareDlg;
class TParamFileActions;

// "Compare with File...": compares the module's current values (read fresh) with a .ksv or
// .par file, marks the differing rows of the parameter table and lists the differences in a
// dialog beside the window, from which file values go back to the module. The file's set is
// read into lists of its own; the engine's lists stay the module's.
class TParamCompareActions : public QObject {
    Q_OBJECT
public:
    TParamCompareActions(TKSVModCommProt *Engine, TKSVParamList *ParamList, TParamFileActions *FileActions,
                         QWidget *Window);
    ~TParamCompareActions() override;

    // Asks for the file, then compares with it.
    void CompareWithFileClick();
    // Compares with File (a module choice when a .ksv holds several); false when nothing was
    // compared (a message said why, or the choice was cancelled).
    bool CompareWithFile(const QString &File);
    // Writes the file's value of the given entries of Result(), or of every differing one, to
    // the module, then compares again.
    void WriteEntries(const QList<int> &Entries);
    void WriteAllDifferences();
    // Takes the marks off the table and closes the dialog.
    void ClearComparison();

    bool Active() const { return FActive; }
    const TParamSetCompare &Result() const { return FResult; }
    TParamCompareDlg *Dialog() const;

private:
    bool ModuleSet(TParamSet &Set);
    void Recompare();
    void ShowResult();
    bool WriteFileValue(const TParamDiff &Diff);
    TModCtrlCommand *ModuleCommand(const QString &Name) const;
    void Fail(const QString &Msg) const;

    QPointer<TKSVModCommProt> FEngine;
    TKSVParamList *FParamList;
    TParamFileActions *FFileActions;
    QWidget *FWindow;
    QPointer<TParamCompareDlg> FDialog;
    TParamSet FFileSet;
    QString FFileLabel;
    TParamSetCompare FResult;
    bool FActive = false;
};
