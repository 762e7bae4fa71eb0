// The actions of the main window with their tool bar buttons and shortcuts, and the menus.
#include "ksvmainform.h"

#include "advmessagedlg.h"
#include "busycursor.h"
#include "cmdtables.h"
#include "ksv500optionsdlg.h"
#include "ksvmodcommprot.h"
#include "ksvparamlist.h"
#include "paramcompareactions.h"
#include "paramfileactions.h"
#include "portselector.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

// Hint serves as both the action's text and its tooltip. Name becomes the object name, so the
// action can be found by name, as the controls are.
QAction *TKSVMainForm::CreateAction(const char *Name, const QString &Hint, const QKeySequence &Shortcut)
{
    auto *action = new QAction(Hint, this);
    action->setObjectName(QString::fromLatin1(Name));
    action->setToolTip(Hint);
    action->setShortcut(Shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // An action's shortcut only fires while the action belongs to a widget. Adding it to the
    // window makes the key work whenever the window is active, with or without a tool button or
    // menu item, and independently of the button's enabled state.
    addAction(action);
    return action;
}

void TKSVMainForm::CreateActions()
{
    // The keys live on these actions. The File and Options menu items only show the same keys as
    // text, for example "Ctrl+N" on New for ClearTerminalAct.
    ConnectAct = CreateAction("ConnectAct", QStringLiteral("Connect"), QKeySequence(Qt::CTRL | Qt::Key_A));
    IdentifyAct = CreateAction("IdentifyAct", QStringLiteral("Identify"), QKeySequence(Qt::CTRL | Qt::Key_I));
    ShowParamlistAct =
        CreateAction("ShowParamlistAct", QStringLiteral("Parameterlist"), QKeySequence(Qt::CTRL | Qt::Key_L));
    ShowMonitorAct = CreateAction("ShowMonitorAct", QStringLiteral("Monitor"), QKeySequence(Qt::CTRL | Qt::Key_M));
    ShowScopeAct = CreateAction("ShowScopeAct", QStringLiteral("Oscilloscope"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    ShowTerminalAct =
        CreateAction("ShowTerminalAct", QStringLiteral("Terminal"), QKeySequence(Qt::CTRL | Qt::Key_T));
    ClearTerminalAct =
        CreateAction("ClearTerminalAct", QStringLiteral("Clear Terminal"), QKeySequence(Qt::CTRL | Qt::Key_N));
    OpenTerminalAct =
        CreateAction("OpenTerminalAct", QStringLiteral("Open terminal file"), QKeySequence(Qt::CTRL | Qt::Key_O));
    SaveTerminalAct =
        CreateAction("SaveTerminalAct", QStringLiteral("Save terminal window"), QKeySequence(Qt::CTRL | Qt::Key_S));
    PrintAct = CreateAction("PrintAct", QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PasswordAct = CreateAction("PasswordAct", QStringLiteral("Enter Password"), QKeySequence(Qt::CTRL | Qt::Key_E));
    SettingsAct = CreateAction("SettingsAct", QStringLiteral("Settings"), QKeySequence(Qt::CTRL | Qt::Key_G));

    connect(ConnectAct, &QAction::triggered, this, &TKSVMainForm::ConnectActExecute);
    connect(IdentifyAct, &QAction::triggered, this, &TKSVMainForm::IdentifyActExecute);
    connect(ShowParamlistAct, &QAction::triggered, this, &TKSVMainForm::ShowParamlistActExecute);
    connect(ShowMonitorAct, &QAction::triggered, this, &TKSVMainForm::ShowMonitorActExecute);
    connect(ShowScopeAct, &QAction::triggered, this, &TKSVMainForm::ShowScopeActExecute);
    // Unlike Monitor and Scope, the Terminal page needs no identified module, so the action
    // switches the page directly without checking the command list.
    connect(ShowTerminalAct, &QAction::triggered, this, [this] { NbMain->setCurrentIndex(pgTerminal); });
    connect(ClearTerminalAct, &QAction::triggered, this, &TKSVMainForm::ClearTerminalActExecute);
    connect(SettingsAct, &QAction::triggered, this, &TKSVMainForm::MMISettingsClick);
}

QToolButton *TKSVMainForm::AddToolButton(QAction *Action, const char *Name, TToolGlyphs::TGlyph Glyph)
{
    auto *button = new QToolButton(ToolBar);
    button->setObjectName(QString::fromLatin1(Name));
    // setDefaultAction copies the icon from the action, so it must be set on the action before the
    // button takes the action.
    Action->setIcon(TToolGlyphs::Icon(Glyph)); // the button takes it from its action
    button->setDefaultAction(Action);
    button->setAutoRaise(true);
    // The button is returned so that callers can keep it in its member and change it further, as
    // with the parameter list tooltip below.
    ToolBar->addWidget(button);
    return button;
}

// Port selector with connect and identify, the page buttons, the terminal buttons, print,
// settings and password. The buttons are enabled and disabled on their own; the shortcuts
// stay with the actions, whose handlers check what they need.
void TKSVMainForm::CreateToolBar()
{
    ToolBar = addToolBar(QStringLiteral("Tools"));
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setIconSize(QSize(24, 24));
    ToolBar->setContextMenuPolicy(Qt::PreventContextMenu);

    CBoxPortSel = new TPortSelector(ToolBar);
    // Reserves room for at least 12 characters, so the combo box keeps a usable width for port
    // names in the tool bar.
    CBoxPortSel->setMinimumContentsLength(12);
    ToolBar->addWidget(CBoxPortSel);
    // QComboBox::activated fires only on a choice by the user. A SelectPort call from code does
    // not emit it, which is why SettingsActExecute calls ApplyInterfaceSettings itself.
    connect(CBoxPortSel, &QComboBox::activated, this, [this] { ApplyInterfaceSettings(); });
    SBtnConnect = AddToolButton(ConnectAct, "SBtnConnect", TToolGlyphs::tgDisconnected);
    SBIdentify = AddToolButton(IdentifyAct, "SBIdentify", TToolGlyphs::tgIdentify);
    ToolBar->addSeparator();
    SBtnParamList = AddToolButton(ShowParamlistAct, "SBtnParamList", TToolGlyphs::tgParamList);
    // Set after AddToolButton, because setDefaultAction overwrites the button's tooltip with the
    // action's "Parameterlist".
    SBtnParamList->setToolTip(QStringLiteral("Parameter list"));
    SBtnMonitor = AddToolButton(ShowMonitorAct, "SBtnMonitor", TToolGlyphs::tgMonitor);
    SBtnScope = AddToolButton(ShowScopeAct, "SBtnScope", TToolGlyphs::tgScope);
    SBtnTerminal = AddToolButton(ShowTerminalAct, "SBtnTerminal", TToolGlyphs::tgTerminal);
    ToolBar->addSeparator();
    SBtnClearTerminal = AddToolButton(ClearTerminalAct, "SBtnClearTerminal", TToolGlyphs::tgClearTerminal);
    SBtnOpenTerminal = AddToolButton(OpenTerminalAct, "SBtnOpenTerminal", TToolGlyphs::tgOpen);
    SBtnSaveTerminal = AddToolButton(SaveTerminalAct, "SBtnSaveTerminal", TToolGlyphs::tgSave);
    ToolBar->addSeparator();
    SBtnPrint = AddToolButton(PrintAct, "SBtnPrint", TToolGlyphs::tgPrint);
    SBtnSettings = AddToolButton(SettingsAct, "SBtnSettings", TToolGlyphs::tgSettings);
    SBtnPassword = AddToolButton(PasswordAct, "SBtnPassword", TToolGlyphs::tgPassword);
}

// A menu item whose shortcut belongs to an action of the tool bar shows the shortcut in its
// text only, so the key is not claimed twice.
QAction *TKSVMainForm::AddMenuItem(QMenu *Menu, const char *Name, const QString &Caption, const QString &ShortcutText)
{
    // Qt menus show text after a tab right-aligned as a shortcut label without registering any
    // key. For example, "&New" with "Ctrl+N" becomes "&New\tCtrl+N". Without ShortcutText the
    // caption stands alone.
    QAction *item = Menu->addAction(ShortcutText.isEmpty() ? Caption : Caption + QLatin1Char('\t') + ShortcutText);
    item->setObjectName(QString::fromLatin1(Name));
    return item;
}

void TKSVMainForm::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MMenu"));

    MenuFile = bar->addMenu(QStringLiteral("File"));
    MenuFile->setObjectName(QStringLiteral("MMIFile"));
    MMINew = AddMenuItem(MenuFile, "MMINew", QStringLiteral("&New"), QStringLiteral("Ctrl+N"));
    MMIOpen = AddMenuItem(MenuFile, "MMIOpen", QStringLiteral("O&pen"), QStringLiteral("Ctrl+O"));
    MMISave = AddMenuItem(MenuFile, "MMISave", QStringLiteral("&Save"), QStringLiteral("Ctrl+S"));
    MMISaveAs = AddMenuItem(MenuFile, "MMISaveAs", QStringLiteral("Save as..."));
    MenuFile->addSeparator();
    MMILoadOfflineCmdList = AddMenuItem(MenuFile, "MMILoadOfflineCmdList", QStringLiteral("Load Offline Data"));
    MMISaveCmdList = AddMenuItem(MenuFile, "MMISaveCmdList", QStringLiteral("Save Offline Data"));
    MMIViewKSVFile = AddMenuItem(MenuFile, "MMIViewKSVFile", QStringLiteral("View KSV File"));
    MMICompareFile = AddMenuItem(MenuFile, "MMICompareFile", QStringLiteral("Compare with File..."));
    MMIClearCompare = AddMenuItem(MenuFile, "MMIClearCompare", QStringLiteral("Clear Comparison"));
    MenuFile->addSeparator();
    MMIPrint = AddMenuItem(MenuFile, "MMIPrint", QStringLiteral("&Print..."), QStringLiteral("Ctrl+P"));
    MMIExit = AddMenuItem(MenuFile, "MMIExit", QStringLiteral("E&xit"));
    // New, Open, Save and Print forward to the tool bar actions. A menu choice and its key
    // therefore reach the same handler and the same checks.
    connect(MMINew, &QAction::triggered, ClearTerminalAct, &QAction::trigger);
    connect(MMIOpen, &QAction::triggered, OpenTerminalAct, &QAction::trigger);
    connect(MMISave, &QAction::triggered, SaveTerminalAct, &QAction::trigger);
    // The lambda reads FParamFileActions when the item is triggered, not when connected. The
    // component therefore only has to exist by the time the menu is used.
    connect(MMILoadOfflineCmdList, &QAction::triggered, this, [this] { FParamFileActions->MMILoadOfflineCmdListClick(); });
    connect(MMISaveCmdList, &QAction::triggered, this, [this] { FParamFileActions->MMISaveCmdListClick(); });
    connect(MMIViewKSVFile, &QAction::triggered, this, [this] { FParamFileActions->MMIViewKSVFileClick(); });
    connect(MMICompareFile, &QAction::triggered, this, [this] { FParamCompareActions->CompareWithFileClick(); });
    connect(MMIClearCompare, &QAction::triggered, this, [this] { FParamCompareActions->ClearComparison(); });
    connect(MMIPrint, &QAction::triggered, PrintAct, &QAction::trigger);
    connect(MMIExit, &QAction::triggered, this, &QWidget::close);
    // Enabled states are worked out each time the File menu opens, rather than being updated on
    // every state change.
    connect(MenuFile, &QMenu::aboutToShow, this, &TKSVMainForm::FileMenuPopup);

    MenuEdit = bar->addMenu(QStringLiteral("Edit"));
    MenuEdit->setObjectName(QStringLiteral("MMIEdit"));
    // The Edit items own their shortcuts; the terminal editor leaves Ctrl keys to the window.
    const auto editItem = [this](const char *name, const QString &caption, QKeySequence::StandardKey key) {
        QAction *item = AddMenuItem(MenuEdit, name, caption);
        item->setShortcut(key);
        item->setShortcutContext(Qt::WindowShortcut);
        addAction(item);
        return item;
    };
    connect(editItem("MMICut", QStringLiteral("Cut"), QKeySequence::Cut), &QAction::triggered, this,
            [this] { KSVTermEditor->cut(); });
    connect(editItem("MMICopy", QStringLiteral("Copy"), QKeySequence::Copy), &QAction::triggered, this,
            [this] { KSVTermEditor->copy(); });
    connect(editItem("MMIPaste", QStringLiteral("Paste"), QKeySequence::Paste), &QAction::triggered, this,
            &TKSVMainForm::PasteIntoTerminal);

    MenuOptions = bar->addMenu(QStringLiteral("Options"));
    MenuOptions->setObjectName(QStringLiteral("MMIOptions"));
    // "Ctrl+G" is only a label. SettingsAct owns the key, and both end in MMISettingsClick.
    MMISettings = AddMenuItem(MenuOptions, "MMISettings", QStringLiteral("Settings"), QStringLiteral("Ctrl+G"));
    connect(MMISettings, &QAction::triggered, this, &TKSVMainForm::MMISettingsClick);
    // The separator is kept in a member so that ApplyMenuSettings can hide it together with the
    // classic firmware items.
    MMISettingsSeparator = MenuOptions->addSeparator();
    MMIEnableFWUpdate = AddMenuItem(MenuOptions, "MMIEnableFWUpdate", QStringLiteral("Enable Firmware Update (classic)"));
    MMISendFirmware = AddMenuItem(MenuOptions, "MMISendFirmware", QStringLiteral("Send Firmware (classic)"));
    MenuOptions->addSeparator();
    MMIFirmwareUpdate = AddMenuItem(MenuOptions, "MMIFirmwareUpdate", QStringLiteral("Firmware Update"));
    // The item gets its real key later from ApplyMenuSettings. Adding it to the window lets that
    // key work while the Options menu is closed.
    MMIFirmwareUpdate->setShortcutContext(Qt::WindowShortcut);
    addAction(MMIFirmwareUpdate);
}

// The settings decide which of the optional items the menus show.
void TKSVMainForm::ApplyMenuSettings()
{
    // Item visibility follows the options dialog's current values, so this runs again after each
    // accepted settings change.
    MMIViewKSVFile->setVisible(FOptionsDlg->KSVFileViewer());
    const bool classic = FOptionsDlg->TermFWUpdate();
    MMIEnableFWUpdate->setVisible(classic);
    MMISendFirmware->setVisible(classic);
    // With the classic items hidden, hiding this separator leaves one separator between Settings
    // and Firmware Update.
    MMISettingsSeparator->setVisible(classic);
    // F12 when the option is on. Otherwise an empty sequence removes the key, so F12 then does
    // nothing.
    MMIFirmwareUpdate->setShortcut(FOptionsDlg->SFWUpdate() ? QKeySequence(Qt::Key_F12) : QKeySequence());
}

void TKSVMainForm::FileMenuPopup()
{
    // CmdListValid tells whether a command list is present, which the Monitor and Scope handlers
    // require before showing their pages.
    const bool valid = FKSVModProt->CmdListValid();
    const int page = NbMain->currentIndex();
    MMISaveCmdList->setEnabled(valid);
    MMICompareFile->setEnabled(valid);
    MMIClearCompare->setEnabled(FParamCompareActions->Active());
    // Parameter page with a list, Scope and Terminal allow printing. For example, on the Monitor
    // page (index 1) the item is greyed. Only the menu item is affected: PrintAct and its Ctrl+P
    // are left alone.
    MMIPrint->setEnabled((page == pgParameter && valid) || page == pgScope || page == pgTerminal);
}

void TKSVMainForm::SetTerminalCommandsEnabled(bool Enabled)
{
    // Only the buttons change. ClearTerminalAct, OpenTerminalAct and SaveTerminalAct keep their
    // keys, and their handlers decide.
    SBtnClearTerminal->setEnabled(Enabled);
    SBtnSaveTerminal->setEnabled(Enabled);
    SBtnOpenTerminal->setEnabled(Enabled);
}

// "&New", "O&pen", "&Save", "Save as..." and the Edit menu work on the terminal only.
void TKSVMainForm::SetTerminalFileItemsEnabled(bool Enabled)
{
    // These four items carry only shortcut text, so disabling them changes no key.
    for (QAction *item : {MMINew, MMIOpen, MMISave, MMISaveAs})
        item->setEnabled(Enabled);
    // Disabling the Edit items also disables their window-level Cut, Copy and Paste keys.
    for (QAction *item : MenuEdit->actions())
        item->setEnabled(Enabled); // their shortcuts too
    MenuEdit->setEnabled(Enabled);
    // Greys the Edit title in the menu bar as well as the menu itself.
    MenuEdit->menuAction()->setEnabled(Enabled);
}

void TKSVMainForm::ShowParamlistActExecute()
{
    // The page is switched before the refresh. The busy cursor stays up until RefreshParaView
    // returns, because TBusyCursor lives to the end of the function.
    NbMain->setCurrentIndex(pgParameter);
    TBusyCursor busy;
    FKSVModProt->RefreshParaView();
}

void TKSVMainForm::ShowMonitorActExecute()
{
    // Without a command list the page stays as it was and a message is shown instead.
    if (FKSVModProt->CmdListValid())
        NbMain->setCurrentIndex(pgMonitor);
    else
        AdvMessageDlg(QStringLiteral("Befor running monitor, the module needed identified!"), mkInformation, mbOK,
                      this);
}

void TKSVMainForm::ShowScopeActExecute()
{
    // Same rule as the Monitor page: the Scope page opens only when CmdListValid reports a command
    // list.
    if (FKSVModProt->CmdListValid())
        NbMain->setCurrentIndex(pgScope);
    else
        AdvMessageDlg(QStringLiteral("Befor running oscilloscope, the module needed identified!"), mkInformation,
                      mbOK, this);
}

// A click on a page tab does what the page's tool bar button does; a page the module cannot
// show yet keeps the tab on the current page.
void TKSVMainForm::PageTabClicked(int Page)
{
    // Each case runs the same handler as the matching button, so the handler's checks also decide
    // where NbMain ends up.
    switch (Page) {
    case pgParameter:
        // Clicking the Parameter tab while already on that page skips a needless RefreshParaView.
        if (NbMain->currentIndex() != pgParameter)
            ShowParamlistActExecute();
        break;
    case pgMonitor:
        ShowMonitorActExecute();
        break;
    case pgScope:
        ShowScopeActExecute();
        break;
    // Any other index, in practice pgTerminal, goes to the Terminal page, which needs no module.
    default:
        NbMain->setCurrentIndex(pgTerminal);
        break;
    }
    // The tab is set back to whatever page NbMain actually shows. For example, clicking Monitor
    // without identification returns the tab to Parameter. The signal blocker keeps this
    // correction from emitting tab signals back into the handlers.
    const QSignalBlocker quiet(FPageTabs);
    FPageTabs->setCurrentIndex(NbMain->currentIndex());
}

// The settings dialog, then what the settings change on the window.
bool TKSVMainForm::SettingsActExecute()
{
    // The port is remembered before the dialog runs, so a port given on the command line is only
    // replaced when the user changed the port.
    const QString portBefore = FOptionsDlg->Port();
    // On Cancel nothing is applied and false is returned.
    if (!FOptionsDlg->Execute())
        return false;
    // A port given on the command line is not the stored one: it stays unless another was chosen.
    if (FOptionsDlg->Port() != portBefore)
        CBoxPortSel->SelectPort(FOptionsDlg->Port());
    // SelectPort does not emit activated, so the interface settings are applied here explicitly.
    // The Scope, Monitor and menu settings are applied after it.
    ApplyInterfaceSettings();
    ApplyScopeSettings();
    ApplyMonitorSettings();
    ApplyMenuSettings();
    return true;
}

// The tool bar button and the menu item both end here: the grid takes the table settings and
// rewrites its value column, since the unit letters of the analogue inputs may have changed.
void TKSVMainForm::MMISettingsClick()
{
    // The dialog's result is not checked, so the grid settings and the value-column rewrite run
    // after both OK and Cancel.
    SettingsActExecute();
    ApplyGridSettings();
    FKSVParamList->RefreshAll();
}
