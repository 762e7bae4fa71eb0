#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QPushButton;
class TParamFileActions;

// The right-hand panel of the "Parameter" and "Terminal" pages: the module memory buttons,
// parameter import and export and, on the Parameter page, the parameter-view buttons.
class TModuleCommandsPanel : public QWidget {
    Q_OBJECT
public:
    enum TPage { ppParameter, ppTerminal };
    static constexpr int ModeButtonCount = 6;

    explicit TModuleCommandsPanel(TPage Page, QWidget *Parent = nullptr);

    // Routes the buttons to the handlers (and hands the view buttons to them).
    void Connect(TParamFileActions *Actions);
    // Save, Default, LoadBack and the export to the module act on a module: off without one.
    void SetModuleCommandsEnabled(bool Enabled);

    QPushButton *BtnSave() const { return FBtnSave; }
    QPushButton *BtnDefault() const { return FBtnDefault; }
    QPushButton *BtnLoadBack() const { return FBtnLoadBack; }
    QPushButton *BBtnUpload() const { return FBBtnUpload; }
    QPushButton *BBtnDownload() const { return FBBtnDownload; }
    // "Compare with File..."; only on the Parameter page, null on the Terminal page.
    QPushButton *BtnCompare() const { return FBtnCompare; }
    // Only on the Parameter page; null on the Terminal page.
    QLabel *ParameterViewLabel() const { return FParameterViewLabel; }
    // MODE_1 ... MODE_6 by Index 1 ... 6; null on the Terminal page or out of range.
    QPushButton *ModeButton(int Index) const;
    QList<QAbstractButton *> ModeButtons() const;

private:
    QWidget *CreateModuleCommands();
    QWidget *CreateImportExport(TPage Page);
    QWidget *CreateParameterView();

    QPushButton *FBtnSave = nullptr;
    QPushButton *FBtnDefault = nullptr;
    QPushButton *FBtnLoadBack = nullptr;
    QPushButton *FBBtnUpload = nullptr;
    QPushButton *FBBtnDownload = nullptr;
    QPushButton *FBtnCompare = nullptr;
    QLabel *FParameterViewLabel = nullptr;
    QList<QPushButton *> FModeButtons;
};
