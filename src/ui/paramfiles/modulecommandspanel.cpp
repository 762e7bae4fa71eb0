/*
 * Builds the module command panel from up to three groups in a vertical layout and routes its
 * buttons to a TParamFileActions object. The memory buttons and the import/export group exist on
 * both pages. The Compare button, the view label and the mode buttons are made only on the
 * Parameter page, so their pointers stay null on the Terminal page. Connect can only wire buttons
 * that already exist, so it must run after construction. SetModuleCommandsEnabled later switches
 * the buttons that need a module.
 */
#include "modulecommandspanel.h"

#include "paramfileactions.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Creates a text button whose object name lets other code find it by name; the parent takes
// ownership.
QPushButton *CommandButton(const QString &Name, const QString &Caption, const QString &Hint, QWidget *Parent)
{
    auto *button = new QPushButton(Caption, Parent);
    button->setObjectName(Name);
    button->setToolTip(Hint);
    return button;
}

// An icon-only button: the caption stays empty and the picture comes from the parent's style,
// drawn at 32 by 32 pixels.
QPushButton *PictureButton(const QString &Name, QStyle::StandardPixmap Picture, const QString &Hint, QWidget *Parent)
{
    auto *button = CommandButton(Name, QString(), Hint, Parent);
    button->setIcon(Parent->style()->standardIcon(Picture));
    button->setIconSize(QSize(32, 32));
    return button;
}

} // namespace

TModuleCommandsPanel::TModuleCommandsPanel(TPage Page, QWidget *Parent) : QWidget(Parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CreateModuleCommands());
    layout->addWidget(CreateImportExport(Page));
    if (Page == ppParameter)
        layout->addWidget(CreateParameterView());
    // The stretch keeps the groups at the top when the panel is taller than its contents.
    layout->addStretch();
}

QWidget *TModuleCommandsPanel::CreateModuleCommands()
{
    auto *group = new QGroupBox(QStringLiteral("Module Commands"), this);
    group->setObjectName(QStringLiteral("GroupModuleCommands"));
    // The two spaces before "modul" are the module maker's wording.
    FBtnSave = CommandButton(QStringLiteral("BtnSave"), QStringLiteral("Save"),
                             QStringLiteral("Save data in nonvolatile  modul memory"), group);
    FBtnDefault = CommandButton(QStringLiteral("BtnDefault"), QStringLiteral("Default"),
                                QStringLiteral("Set modul to default parameter"), group);
    FBtnLoadBack = CommandButton(QStringLiteral("BtnLoadBack"), QStringLiteral("LoadBack"),
                                 QStringLiteral("Loadback data from nonvolatile  modul memory"), group);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(FBtnSave);
    layout->addWidget(FBtnDefault);
    layout->addWidget(FBtnLoadBack);
    return group;
}

QWidget *TModuleCommandsPanel::CreateImportExport(TPage Page)
{
    auto *group = new QGroupBox(QStringLiteral("Parameter Import / Export"), this);
    group->setObjectName(QStringLiteral("GroupParamImportExport"));
    FBBtnUpload = PictureButton(QStringLiteral("BBtnUpload"), QStyle::SP_DialogSaveButton,
                                QStringLiteral("Import parameter from modul"), group);
    FBBtnDownload = PictureButton(QStringLiteral("BBtnDownload"), QStyle::SP_DialogOpenButton,
                                  Page == ppParameter ? QStringLiteral("Export parameter to Modul")
                                                      : QStringLiteral("Export parameter to modul"),
                                  group);
    auto *layout = new QHBoxLayout(group);
    layout->addWidget(FBBtnUpload);
    layout->addWidget(FBBtnDownload);
    // On the Terminal page the group ends here, so FBtnCompare stays null.
    if (Page != ppParameter)
        return group;
    FBtnCompare = PictureButton(QStringLiteral("BtnCompare"), QStyle::SP_FileDialogContentsView,
                                QStringLiteral("Compare with File..."), group);
    layout->addWidget(FBtnCompare);
    return group;
}

QWidget *TModuleCommandsPanel::CreateParameterView()
{
    auto *view = new QWidget(this);
    FParameterViewLabel = new QLabel(QStringLiteral("Parameter view"), view);
    FParameterViewLabel->setObjectName(QStringLiteral("LblParameterView"));
    FParameterViewLabel->setEnabled(false); // until an identification finds the module's views
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FParameterViewLabel);
    // Creates ModeButtonCount buttons named MODE_1 to MODE_6, which start hidden and without a
    // caption.
    for (int i = 1; i <= ModeButtonCount; ++i) {
        auto *button = new QPushButton(view);
        button->setObjectName(QStringLiteral("MODE_%1").arg(i));
        button->setVisible(false);
        layout->addWidget(button);
        FModeButtons << button;
    }
    return view;
}

QPushButton *TModuleCommandsPanel::ModeButton(int Index) const
{
    // QList::value returns the fallback for an index out of range. Index 0 or 7 gives null, as
    // does any index on the Terminal page, where the list is empty. Index 1 maps to element 0.
    return FModeButtons.value(Index - 1, nullptr);
}

QList<QAbstractButton *> TModuleCommandsPanel::ModeButtons() const
{
    // Copies the pointers into a list of the base class, since QList<QPushButton *> does not
    // convert to QList<QAbstractButton *> by itself.
    return {FModeButtons.cbegin(), FModeButtons.cend()};
}

// Each connection uses Actions as its context, so it ends when Actions is destroyed. The Compare
// button is not connected here.
void TModuleCommandsPanel::Connect(TParamFileActions *Actions)
{
    connect(FBtnSave, &QPushButton::clicked, Actions, &TParamFileActions::BtnSaveClick);
    connect(FBtnDefault, &QPushButton::clicked, Actions, &TParamFileActions::BtnDefaultClick);
    connect(FBtnLoadBack, &QPushButton::clicked, Actions, &TParamFileActions::BtnLoadBackClick);
    connect(FBBtnUpload, &QPushButton::clicked, Actions, &TParamFileActions::BBtnUploadClick);
    connect(FBBtnDownload, &QPushButton::clicked, Actions, &TParamFileActions::BBtnDownloadClick);
    // On the Terminal page there are no mode buttons, so Actions keeps its own button list
    // unchanged.
    if (FModeButtons.isEmpty())
        return;
    Actions->SetModeButtons(ModeButtons());
    for (int i = 0; i < FModeButtons.size(); ++i)
        connect(FModeButtons[i], &QPushButton::clicked, Actions, [Actions, i] { Actions->ModeClick(i + 1); });
}

void TModuleCommandsPanel::SetModuleCommandsEnabled(bool Enabled)
{
    // BBtnUpload and the Compare button are not in this list and keep their state.
    for (QPushButton *button : {FBtnSave, FBtnDefault, FBtnLoadBack, FBBtnDownload})
        button->setEnabled(Enabled);
}
