// The main window's commissioning report: File > "Commissioning Report...", the dialog, and the
// report put out through the window's print path.
#include "ksvmainform.h"

#include "advmessagedlg.h"
#include "appinikeys.h"
#include "applinfo.h"
#include "busycursor.h"
#include "ksvmodcommprot.h"
#include "ksvscope.h"
#include "ksvscopechasettings.h"
#include "osapplini.h"
#include "printrunner.h"
#include "reportbuilder.h"
#include "reportdlg.h"
#include "reportpainter.h"
#include "scopesettingscolumn.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QMenu>
#include <QPrinter>
#include <QStringList>

namespace {

// A monitor pass of the window's own polling ends within a few transactions.
constexpr int MonitorPassWaitMs = 3000;

} // namespace

void TKSVMainForm::CreateReportItem()
{
    MMIReport = new QAction(QStringLiteral("Commissioning Report..."), MenuFile);
    MMIReport->setObjectName(QStringLiteral("MMIReport"));
    // The item sits just above Exit, with a separator between them.
    MenuFile->insertAction(MMIExit, MMIReport);
    MenuFile->insertSeparator(MMIExit);
    MMIReport->setEnabled(false);
    connect(MMIReport, &QAction::triggered, this, &TKSVMainForm::MMIReportClick);
    // Each time the File menu opens, the item is enabled only if the command list is valid.
    connect(MenuFile, &QMenu::aboutToShow, this, [this] { MMIReport->setEnabled(FKSVModProt->CmdListValid()); });
}

QString TKSVMainForm::ReportBrand() const
{
    // With UseExtProjSettings set, the external company and product names replace the Ver names.
    return FApplInfo->UseExtProjSettings
               ? FApplInfo->ExtCompanyName + QStringLiteral(" - ") + FApplInfo->ExtProductName
               : FApplInfo->VerCompanyName() + QStringLiteral(" - ") + FApplInfo->VerProductName();
}

// The time base and the channels shown, as the printed scope page names them.
QString TKSVMainForm::ScopeCaption() const
{
    QStringList parts{QStringLiteral("Time base: %1 ms / DIV").arg(FKSVScope->TimeScalePerDiv())};
    // Channels 1 to 4 are visited, and those with an empty signal are skipped. The parts are
    // joined with three spaces.
    for (int n = 1; n <= 4; ++n) {
        const TKSVSCopeChaSettings *settings = FKSVScope->Channel(n);
        if (!settings->Signal().isEmpty())
            parts << QStringLiteral("Cha.%1: ").arg(n) + settings->Signal() + QStringLiteral(" from ") +
                         FScopeColumn->LimitText(n, false) + QStringLiteral(" to ") + FScopeColumn->LimitText(n, true);
    }
    return parts.join(QStringLiteral("   "));
}

void TKSVMainForm::ShowPrintError(const QString &Error)
{
    // An empty text means the print run ended without error, and nothing is shown.
    if (!Error.isEmpty())
        AdvMessageDlg(Error, mkError, mbOK, this);
}

void TKSVMainForm::MMIReportClick()
{
    if (!FKSVModProt->CmdListValid())
        return;
    QImage picture;
    // This first copy only tells the dialog whether a picture can be offered. The picture is taken
    // again after the dialog is accepted.
    const bool scopeShown = FKSVScope->CopyToBitmap(picture);
    TReportDlg dialog(this);
    dialog.SetEngineer(FApplIni->ReadString(IniSection::Application, IniKey::ReportEngineer, QString()));
    dialog.SetLiveValuesAvailable(FKSVModProt->PortOpen());
    dialog.SetScopePictureAvailable(scopeShown);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TReportRequest request = dialog.Request();
    // The engineer's name is stored for the next report before the report is built.
    FApplIni->WriteString(IniSection::Application, IniKey::ReportEngineer, request.Engineer);
    request.Brand = ReportBrand();
    if (dialog.ScopePictureWanted() && FKSVScope->CopyToBitmap(picture)) {
        request.ScopePicture = picture;
        request.ScopeCaption = ScopeCaption();
    }

    TReportDocument document;
    TReportBuilder builder(*FKSVModProt);
    bool built = false;
    {
        TBusyCursor busy;
        // The report takes its own pass of live values; the Monitor page's pass ends first.
        const QDeadlineTimer deadline(MonitorPassWaitMs);
        // Events are processed in 50 ms slices for up to MonitorPassWaitMs. After the deadline,
        // the build goes ahead even if a monitor pass is still running.
        while (FKSVModProt->MonitorPassRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        built = builder.Build(request, document);
    }
    if (!built) {
        AdvMessageDlg(QStringLiteral("The report could not be made: %1.").arg(builder.Error()), mkError, mbOK, this);
        return;
    }
    TReportPainter painter(document);
    QString error;
    // The painter is captured by reference and used only inside Run. A failure text comes back
    // through error.
    TPrintRunner::Run(dialog.Mode(), document.Title, [&painter](QPrinter &target) { return painter.Paint(target); },
                      this, &error);
    ShowPrintError(error);
}
