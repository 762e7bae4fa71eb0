#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;

// The About box: product, version, copyright and description beside the logo; the address
// with the e-mail and web links (opened with the desktop's handler); system and memory data;
// OK. Every key typed while it is open is collected: when the keys typed since it opened spell
// the hidden text, OnHiddenInput runs.
class TAboutDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDlgForm(QWidget *Parent = nullptr);

    QLabel *LabProdukt = nullptr;
    QLabel *LabVersion = nullptr;
    QLabel *LabCopyRight = nullptr;
    QPlainTextEdit *MemoProduktDes = nullptr;
    QLabel *CompanyLogo = nullptr;
    QLabel *AdrLabel = nullptr;
    QLabel *EMailLabel = nullptr;
    QLabel *WebLabel = nullptr;
    QLabel *LabelSysInfo = nullptr;
    QLabel *LabelMemInfo = nullptr;

    void SetHiddenInput(const QString &Text, std::function<void()> Callback);
    void SetEMailText(const QString &Text);
    void SetWebText(const QString &Text);

    // Opens a link label's text; the desktop's handler by default (tests record it instead).
    using TLinkOpener = std::function<void(const QString &Text)>;
    static void SetLinkOpener(TLinkOpener Opener);
    // What a link text becomes as a URL: "mailto:..." and "http(s)://..." as they are, a bare
    // host name as an https link.
    static QString LinkUrl(const QString &Text);

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void KeyTyped(const QString &Text);
    void CentreOnParent();

    QString FHiddenText;
    QString FTyped;
    std::function<void()> FHiddenCallback;
};
