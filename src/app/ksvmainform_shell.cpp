// The main window's About box and brand profile, hidden options, expert password and Help
// menu.
#include "ksvmainform.h"

#include "applinfo.h"
#include "brandprofile.h"
#include "busycursor.h"
#include "helpmenuactions.h"
#include "ksv500optionsdlg.h"
#include "ksvmodcommprot.h"
#include "osapplini.h"
#include "osapploptions.h"
#include "ospassworddlg.h"
#include "paramfileactions.h"
#include "paramlistprinter.h"
#include "printrunner.h"
#include "webbrowserdlg.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// The same name is registered as an option and compared in ApplOptStateChanged.
const QString ZoltOption = QStringLiteral("ZOLT");

// The own brand's logo for the About box.
QPixmap OwnLogo()
{
    // A 96 × 48 transparent pixmap with a rounded rectangle inset by one pixel, so antialiased
    // edges are not clipped.
    QPixmap logo(96, 48);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(1, 1, 94, 46), 8, 8);
    painter.fillPath(frame, QColor(0x1f, 0x4e, 0x8c));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("ZOLT"));
    return logo;
}

} // namespace

// Order matters: FApplOpt is created before FApplInfo receives it, and FWebBrowserDlg before
// CreateHelpMenu and OnShowDocument use it.
void TKSVMainForm::CreateShellComponents()
{
    FApplOpt = new TosApplOptions(this);
    FApplOpt->SetApplIni(FApplIni);
    FApplOpt->AddOption(ZoltOption);
    FApplOpt->AddOption(QStringLiteral("Norden Vers"));
    // The option's current state is read from Options() at the reported index.
    FApplOpt->OnOptionStateChanged = [this](QObject *, const QString &name, int index, int) {
        ApplOptStateChanged(name, FApplOpt->Options().value(index).Enabled);
    };

    FApplInfo = new TApplInfo(this);
    const TBrandProfile &own = TBrandProfile::OwnBrand();
    FApplInfo->SetCompanyAddr(own.Addr);
    FApplInfo->SetCompanyEMail(own.EMail);
    FApplInfo->SetCompanyWebAdr(own.WebAdr);
    FApplInfo->SetCompanyLogo(OwnLogo());
    FApplInfo->SetApplOptions(FApplOpt);
    FApplInfo->SetHiddenInputText(QStringLiteral("/$QRNX"));

    FPasswordDlg = new TosPasswordDlg(this);
    FPasswordDlg->OnPasswordCheckReq = [this](QObject *, const QString &password, bool &checkOk) {
        PasswordCheckRequest(password, checkOk);
    };
    // The password's outcome is not read here; it arrives through OnPasswordCheckReq while the
    // dialog runs.
    connect(PasswordAct, &QAction::triggered, this, [this] {
        QString password;
        FPasswordDlg->Execute(password);
    });

    FWebBrowserDlg = new TWebBrowserDlg(this);
    FParamFileActions->OnShowDocument = [this](const QString &file) { FWebBrowserDlg->ShowDocument(file); };
    CreateHelpMenu();
    CreatePrintItems();
}

// "Print Preview..." and "Export as PDF..." below "&Print...", enabled as it is.
void TKSVMainForm::CreatePrintItems()
{
    MMIPrintPreview = new QAction(QStringLiteral("Print Preview..."), MenuFile);
    MMIPrintPreview->setObjectName(QStringLiteral("MMIPrintPreview"));
    MMIExportPdf = new QAction(QStringLiteral("Export as PDF..."), MenuFile);
    MMIExportPdf->setObjectName(QStringLiteral("MMIExportPdf"));
    // Both items go just above Exit, followed by a separator.
    MenuFile->insertAction(MMIExit, MMIPrintPreview);
    MenuFile->insertAction(MMIExit, MMIExportPdf);
    MenuFile->insertSeparator(MMIExit);
    connect(PrintAct, &QAction::triggered, this, [this] { PrintPage(TPrintRunner::pmPrint); });
    connect(MMIPrintPreview, &QAction::triggered, this, [this] { PrintPage(TPrintRunner::pmPreview); });
    connect(MMIExportPdf, &QAction::triggered, this, [this] { PrintPage(TPrintRunner::pmPdf); });
    // Each time the File menu opens, both items copy Print's enabled state.
    connect(MenuFile, &QMenu::aboutToShow, this, [this] {
        MMIPrintPreview->setEnabled(MMIPrint->isEnabled());
        MMIExportPdf->setEnabled(MMIPrint->isEnabled());
    });
    CreateReportItem();
}

// The Parameter page prints the parameter list, the Scope page its display, the Terminal page
// the terminal's text.
void TKSVMainForm::PrintPage(int Mode)
{
    // The int is converted back to the print runner's mode.
    const auto mode = TPrintRunner::TMode(Mode);
    QString error;
    switch (NbMain->currentIndex()) {
    case pgParameter: {
        // Without a valid command list nothing is printed and no error is shown.
        if (!FKSVModProt->CmdListValid())
            return;
        TParamListPrinter printer(FKSVModProt.get(), FApplInfo);
        TPrintRunner::Run(mode, QStringLiteral("Parameter List"),
                          [&printer](QPrinter &target) { return printer.PrintParameterList(target); }, this, &error);
        break;
    }
    case pgScope:
        TPrintRunner::Run(mode, QStringLiteral("KSV500 Scope"),
                          [this](QPrinter &target) { return PrintScope(target); }, this, &error);
        break;
    case pgTerminal:
        TPrintRunner::Run(mode, QStringLiteral("KSV500"),
                          [this](QPrinter &target) {
                              // The terminal's whole document is printed, and the print is always
                              // reported as successful.
                              KSVTermEditor->print(&target);
                              return true;
                          }, this, &error);
        break;
    default:
        break;
    }
    // Also reached when no page matched; error is then left empty.
    ShowPrintError(error);
}

void TKSVMainForm::CreateHelpMenu()
{
    MenuHelp = menuBar()->addMenu(QStringLiteral("Help"));
    MenuHelp->setObjectName(QStringLiteral("MMIHelp"));
    FHelpMenuActions = new THelpMenuActions(MenuHelp, FWebBrowserDlg, this);
    MenuHelp->addSeparator();
    MMIAbout = AddMenuItem(MenuHelp, "MMIAbout", QStringLiteral("About..."));
    connect(MMIAbout, &QAction::triggered, this, [this] { FApplInfo->ShowAbout(); });
}

void TKSVMainForm::ApplOptStateChanged(const QString &Name, bool Enabled)
{
    // Only the ZOLT option has an effect here: it shows or hides the service tab of the options
    // dialog.
    if (Name == ZoltOption)
        FOptionsDlg->SetServiceTabVisible(Enabled);
}

// The module checks the password; the Terminal action follows the result, and on the
// Parameter page the grid shows what the module's access code now allows.
void TKSVMainForm::PasswordCheckRequest(const QString &Password, bool &CheckOk)
{
    // The module decides whether the password is accepted; the Terminal action is shown or hidden
    // to match.
    CheckOk = FKSVModProt->SendPassword(Password);
    SetTerminalActionVisible(CheckOk);
    // The parameter view is refreshed only while the module is idle, with a busy cursor for the
    // duration.
    if (FKSVModProt->OperatingMode() == cmIdle) {
        TBusyCursor busy;
        FKSVModProt->RefreshParaView();
    }
}

// The action, its tool bar button (a button in a tool bar is hidden through the tool bar's
// action for it) and the page's tab, which would otherwise lead there as well.
void TKSVMainForm::SetTerminalActionVisible(bool Visible)
{
    ShowTerminalAct->setVisible(Visible);
    FPageTabs->setTabVisible(pgTerminal, Visible);
    // Searches the tool bar for the action whose widget is SBtnTerminal and hides or shows that
    // action.
    for (QAction *item : ToolBar->actions())
        if (ToolBar->widgetForAction(item) == static_cast<QWidget *>(SBtnTerminal))
            item->setVisible(Visible);
}

void TKSVMainForm::ApplyBrandProfile(int Profile)
{
    const QString version = FApplInfo->VersionText(1);
    // Profile 0 uses the program's own version information; every other profile takes its texts
    // from the brand table.
    if (Profile == 0) {
        FApplInfo->UseExtProjSettings = false;
        FBrandCaption = FApplInfo->VerProductName() + QLatin1Char(' ') + version + QStringLiteral(" - ") +
                        FApplInfo->VerFileDescription() + QStringLiteral("   -  ") + FApplInfo->VerCompanyName();
        ShowOfflineState();
        return;
    }
    const TBrandProfile *row = TBrandProfile::Row(Profile);
    // An unknown profile returns with no change, leaving the previous caption and texts.
    if (!row)
        return;
    FApplInfo->UseExtProjSettings = true;
    FApplInfo->ExtCompanyName = row->CompanyName;
    FApplInfo->ExtProductName = row->ProductName;
    FApplInfo->ExtDescription = row->Description;
    FApplInfo->ExtCopyRight = row->CopyRight;
    FApplInfo->SetCompanyEMail(row->EMail);
    FApplInfo->SetCompanyWebAdr(row->WebAdr);
    FApplInfo->SetCompanyAddr(row->Addr);
    // Profile 2 also hides the Terminal action, its button and its tab.
    if (Profile == 2)
        SetTerminalActionVisible(false);
    if (Profile == 4) {
        const QList<QAction *> manuals = FHelpMenuActions->Entries();
        manuals.value(0)->setVisible(false);
        manuals.value(1)->setText(QStringLiteral("User Manual"));
    }
    // A non-empty FixedCaption takes precedence over the composed caption.
    FBrandCaption = !row->FixedCaption.isEmpty()
                        ? row->FixedCaption
                        : row->ProductName + QLatin1Char(' ') + version + QStringLiteral(" - ") + row->Description +
                              QStringLiteral("   -  ") + row->CompanyName;
    ShowOfflineState();
}
