/*
 * Gathers what the About box shows and drives it. The constructor reads the build's version data
 * and creates the box on the owner, and the setters pass the e-mail, web address, logo and hidden
 * text straight on to the box. FillAboutBox rewrites every text each time ShowAbout runs the box
 * modally. When the box reports the hidden key sequence, HiddenInput closes it and opens the
 * attached options, or fires OnHiddenOptSetReq when none are attached.
 */
#include "applinfo.h"

#include "aboutdlgform.h"
#include "osapploptions.h"
#include "sysinfo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

TApplInfo::TApplInfo(QWidget *Owner)
    : QObject(Owner),
      FVersionInfo(TFileVersionInfo::FromBuild(QCoreApplication::applicationFilePath())),
      FSysInfo(std::make_unique<TSysInfo>())
{
    FAboutBox = new TAboutDlgForm(Owner);
}

TApplInfo::~TApplInfo()
{
    // A box created with an Owner is that owner's child and is deleted with it; only a box without
    // a parent is deleted here.
    if (!FAboutBox->parent())
        delete FAboutBox;
}

void TApplInfo::SetCompanyEMail(const QString &Text)
{
    FCompanyEMail = Text;
    FAboutBox->SetEMailText(Text);
}

void TApplInfo::SetCompanyWebAdr(const QString &Text)
{
    FCompanyWebAdr = Text;
    FAboutBox->SetWebText(Text);
}

void TApplInfo::SetCompanyLogo(const QPixmap &Logo)
{
    FCompanyLogo = Logo;
    FAboutBox->CompanyLogo->setPixmap(Logo);
}

void TApplInfo::SetHiddenInputText(const QString &Text)
{
    FHiddenInputText = Text;
    FAboutBox->SetHiddenInput(Text, [this] { HiddenInput(); });
}

void TApplInfo::SetApplOptions(TosApplOptions *Options)
{
    FApplOptions = Options;
}

TosApplOptions *TApplInfo::ApplOptions() const
{
    return FApplOptions.data();
}

QString TApplInfo::VersionText(int Kind) const
{
    return VersionText(FVersionInfo.FileVersion, Kind);
}

QString TApplInfo::VersionText(const QString &FileVersion, int Kind)
{
    const QStringList parts = FileVersion.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return {};
    switch (Kind) {
    case 0:
        return parts[0];
    case 1:
        return parts.mid(0, 2).join(QLatin1Char('.'));
    case 2:
        return parts.mid(0, 3).join(QLatin1Char('.'));
    case 3:
        return FileVersion;
    case 4:
        return parts.mid(0, 3).join(QLatin1Char('.')) + QStringLiteral(" (Build: ") + parts[3] + QLatin1Char(')');
    default:
        return {};
    }
}

// The product, copyright and description lines come from the brand texts under a private
// label and from the version data otherwise; the address starts with the company's name.
void TApplInfo::FillAboutBox()
{
    TAboutDlgForm &box = *FAboutBox;
    box.AdrLabel->clear();
    box.MemoProduktDes->clear();
    const bool ext = UseExtProjSettings;
    box.LabProdukt->setText(ext ? ExtProductName : FVersionInfo.ProductName);
    const QString holder = ext ? ExtCopyRight : FVersionInfo.LegalCopyRight;
    box.LabCopyRight->setText(holder.isEmpty() || !ext ? holder : QStringLiteral("Copyright (C) ") + holder);
    box.MemoProduktDes->setPlainText(ext ? ExtDescription : FVersionInfo.FileDescription);
    box.setWindowTitle(QStringLiteral("About ") + box.LabProdukt->text());
    // VersionText(4) is empty for a version that is not in four parts, which leaves only "Version
    // ".
    box.LabVersion->setText(QStringLiteral("Version ") + VersionText(4));
    box.SetEMailText(FCompanyEMail);
    box.SetWebText(FCompanyWebAdr);
    const TSysInfo &sys = *FSysInfo;
    box.LabelSysInfo->setText(sys.WinProduktName() + QStringLiteral("  (Build ") + sys.WinCurrBuildNo() +
                              QStringLiteral(":  ") + sys.WinServReleaseNo() + QLatin1Char(')'));
    // Both sizes are divided by 1024 before they are shown as KB.
    box.LabelMemInfo->setText(QStringLiteral("Total Physical Memory: %1 KB  Free: %2 KB")
                                  .arg(sys.TotalPhysMem() / 1024)
                                  .arg(sys.AvailPhysMem() / 1024));
    // The hidden text and its callback are handed to the box again on every fill.
    box.SetHiddenInput(FHiddenInputText, [this] { HiddenInput(); });
    QStringList lines = FCompanyAddr;
    const QString company = ext ? ExtCompanyName : FVersionInfo.CompanyName;
    if (!company.isEmpty())
        lines.prepend(company);
    QString address = lines.join(QLatin1Char('\n'));
    // Trailing blanks and line breaks are cut off, so an empty last address line leaves no blank
    // row. Example: lines {"A", ""} join to "A\n", which becomes "A".
    while (address.endsWith(QLatin1Char(' ')) || address.endsWith(QLatin1Char('\n')) ||
           address.endsWith(QLatin1Char('\r')))
        address.chop(1);
    box.AdrLabel->setText(address);
}

bool TApplInfo::ShowAbout()
{
    FillAboutBox();
    return FAboutBox->exec() == QDialog::Accepted;
}

void TApplInfo::HiddenInput()
{
    if (FApplOptions) {
        // The About box is rejected before the options open, so ShowAbout returns false.
        FAboutBox->reject();
        FApplOptions->Execute(FAboutBox->parentWidget());
    } else if (OnHiddenOptSetReq) {
        FAboutBox->reject();
        OnHiddenOptSetReq(this);
    }
}
