#pragma once

#include "fileversioninfo.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class TAboutDlgForm;
class TosApplOptions;
class TSysInfo;

// What the program tells about itself: the version data of the build, the company (own brand
// or private label), the system it runs on, and the About box, from which a hidden key
// sequence opens the hidden options.
class TApplInfo : public QObject {
    Q_OBJECT
public:
    // Owner is the main window: the About box is centred on it.
    explicit TApplInfo(QWidget *Owner = nullptr);
    ~TApplInfo() override;

    QStringList CompanyAddr() const { return FCompanyAddr; }
    void SetCompanyAddr(const QStringList &Lines) { FCompanyAddr = Lines; }
    QString CompanyEMail() const { return FCompanyEMail; }
    void SetCompanyEMail(const QString &Text);
    QString CompanyWebAdr() const { return FCompanyWebAdr; }
    void SetCompanyWebAdr(const QString &Text);
    QPixmap CompanyLogo() const { return FCompanyLogo; }
    void SetCompanyLogo(const QPixmap &Logo);

    bool UseExtProjSettings = false;
    QString ExtCompanyName;
    QString ExtProductName;
    QString ExtDescription;
    QString ExtCopyRight;

    const TSysInfo &SystemInfo() const { return *FSysInfo; }
    TSysInfo &SystemInfo() { return *FSysInfo; }
    const TFileVersionInfo &FileVersionInfo() const { return FVersionInfo; }
    // Replaces the version data (the build's are read at creation).
    void SetFileVersionInfo(const TFileVersionInfo &Info) { FVersionInfo = Info; }

    QString HiddenInputText() const { return FHiddenInputText; }
    void SetHiddenInputText(const QString &Text);
    // The hidden options the key sequence opens; forgotten when they are destroyed.
    void SetApplOptions(TosApplOptions *Options);
    TosApplOptions *ApplOptions() const;
    // Fired instead when no options are attached.
    std::function<void(QObject *Sender)> OnHiddenOptSetReq;

    // Kind 0 "a", 1 "a.b", 2 "a.b.c", 3 the whole "a.b.c.d", 4 "a.b.c (Build: d)"; empty
    // unless the version has exactly four parts.
    QString VersionText(int Kind) const;
    static QString VersionText(const QString &FileVersion, int Kind);
    QString VerCompanyName() const { return FVersionInfo.CompanyName; }
    QString VerFileDescription() const { return FVersionInfo.FileDescription; }
    QString VerProductName() const { return FVersionInfo.ProductName; }

    // Fills the About box and shows it modally; true when it was closed with OK.
    bool ShowAbout();
    TAboutDlgForm *AboutBox() const { return FAboutBox; }
    // The box's texts as ShowAbout sets them (also used to look at them without showing it).
    void FillAboutBox();

private:
    void HiddenInput();

    QStringList FCompanyAddr;
    QString FCompanyEMail = QStringLiteral("mailto:");
    QString FCompanyWebAdr = QStringLiteral("https://");
    QPixmap FCompanyLogo;
    QString FHiddenInputText;
    QPointer<TosApplOptions> FApplOptions;
    TFileVersionInfo FVersionInfo;
    std::unique_ptr<TSysInfo> FSysInfo;
    TAboutDlgForm *FAboutBox = nullptr;
};
