/*
 * Builds the About box with product, address and system panels, and watches the whole application
 * while the box is shown. showEvent installs the form as an application-wide event filter. That
 * filter counts keys typed into the box toward a hidden text and opens the text of the e-mail and
 * web labels when they are clicked. It removes itself at the first event it sees after the box is
 * hidden. Links go to a process-wide opener when one is set, otherwise to QDesktopServices with
 * LinkUrl's address.
 */
#include "aboutdlgform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

TAboutDlgForm::TLinkOpener &LinkOpener()
{
    // One opener shared by all About boxes; while it is empty, the desktop service opens links.
    static TAboutDlgForm::TLinkOpener opener;
    return opener;
}

QLabel *NewLabel(const char *Name, QWidget *Parent)
{
    auto *label = new QLabel(Parent);
    label->setObjectName(QString::fromLatin1(Name));
    return label;
}

QFrame *NewPanel(QWidget *Parent)
{
    auto *panel = new QFrame(Parent);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

// A clickable blue label; a click opens its text.
QLabel *NewLinkLabel(const char *Name, QWidget *Parent)
{
    QLabel *label = NewLabel(Name, Parent);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    return label;
}

} // namespace

TAboutDlgForm::TAboutDlgForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("AboutDlgForm"));
    setWindowTitle(QStringLiteral("About"));
    // No context-help button in the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    QFrame *top = NewPanel(this);
    LabProdukt = NewLabel("LabProdukt", top);
    QFont bold = LabProdukt->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    LabProdukt->setFont(bold);
    LabVersion = NewLabel("LabVersion", top);
    LabCopyRight = NewLabel("LabCopyRight", top);
    MemoProduktDes = new QPlainTextEdit(top);
    MemoProduktDes->setObjectName(QStringLiteral("MemoProduktDes"));
    MemoProduktDes->setReadOnly(true);
    MemoProduktDes->setFrameShape(QFrame::NoFrame);
    MemoProduktDes->setFocusPolicy(Qt::NoFocus);
    MemoProduktDes->viewport()->setAutoFillBackground(false);
    // Three lines of description plus a margin.
    MemoProduktDes->setFixedHeight(MemoProduktDes->fontMetrics().lineSpacing() * 3 + 8);
    CompanyLogo = NewLabel("CompanyLogo", top);
    CompanyLogo->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->addWidget(LabProdukt);
    texts->addWidget(LabVersion);
    texts->addWidget(LabCopyRight);
    texts->addWidget(MemoProduktDes);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->addLayout(texts, 1);
    topLayout->addWidget(CompanyLogo);

    QFrame *middle = NewPanel(this);
    AdrLabel = NewLabel("AdrLabel", middle);
    AdrLabel->setAlignment(Qt::AlignCenter);
    EMailLabel = NewLinkLabel("EMailLabel", middle);
    WebLabel = NewLinkLabel("WebLabel", middle);
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->addWidget(AdrLabel);
    middleLayout->addWidget(EMailLabel);
    middleLayout->addWidget(WebLabel);

    QFrame *bottom = NewPanel(this);
    LabelSysInfo = NewLabel("LabelSysInfo", bottom);
    LabelMemInfo = NewLabel("LabelMemInfo", bottom);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->addWidget(LabelSysInfo);
    bottomLayout->addWidget(LabelMemInfo);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOk"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(middle);
    layout->addWidget(bottom);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    // The box takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutDlgForm::SetHiddenInput(const QString &Text, std::function<void()> Callback)
{
    FHiddenText = Text;
    FHiddenCallback = std::move(Callback);
}

void TAboutDlgForm::SetEMailText(const QString &Text)
{
    EMailLabel->setText(Text);
}

void TAboutDlgForm::SetWebText(const QString &Text)
{
    WebLabel->setText(Text);
}

void TAboutDlgForm::SetLinkOpener(TLinkOpener Opener)
{
    // Replaces the opener for every box, the open ones and later ones alike.
    LinkOpener() = std::move(Opener);
}

QString TAboutDlgForm::LinkUrl(const QString &Text)
{
    const QString text = Text.trimmed();
    if (text.contains(QLatin1Char(':')) || text.contains(QLatin1Char(' ')) || text.isEmpty())
        return text;
    return QStringLiteral("https://") + text;
}

void TAboutDlgForm::showEvent(QShowEvent *Event)
{
    // Typing starts over each time the box is shown.
    FTyped.clear();
    QDialog::showEvent(Event);
    CentreOnParent();
    // Installed on each show; the filter unhooks itself once the box is no longer visible.
    qApp->installEventFilter(this);
}

void TAboutDlgForm::CentreOnParent()
{
    // Sizes first, so the centred frame has its final size.
    adjustSize();
    const QWidget *owner = parentWidget();
    if (!owner)
        return;
    QRect place = frameGeometry();
    place.moveCenter(owner->window()->frameGeometry().center());
    move(place.topLeft());
}

// Sees every key typed while the box is active (also those for its button), and the clicks on
// the two link labels.
bool TAboutDlgForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // Removed lazily: the first event after the box closes unhooks the filter.
    if (!isVisible()) {
        qApp->removeEventFilter(this);
        return false;
    }
    // A key event passes the filter once for each widget it is offered to (the control with
    // the focus, then its parents): count it at the first.
    if (Event->type() == QEvent::KeyPress && Watched->isWidgetType() &&
        static_cast<QWidget *>(Watched)->window() == this) {
        const auto *widget = static_cast<QWidget *>(Watched);
        const QWidget *focus = QApplication::focusWidget();
        // E.g. a key pressed on the OK button is counted at the button, not again when it reaches
        // the dialog.
        if (focus && widget != focus && widget->isAncestorOf(focus))
            return false;
        const auto *key = static_cast<QKeyEvent *>(Event);
        // Auto-repeats and keys without text, such as arrows or modifiers, are not counted. The
        // key itself is never consumed.
        if (!key->text().isEmpty() && !key->isAutoRepeat())
            KeyTyped(key->text());
        return false;
    }
    if (Event->type() == QEvent::MouseButtonRelease && (Watched == EMailLabel || Watched == WebLabel)) {
        const QString text = static_cast<QLabel *>(Watched)->text();
        if (LinkOpener())
            LinkOpener()(text);
        else
            QDesktopServices::openUrl(QUrl(LinkUrl(text)));
        // The release is consumed once the link is opened.
        return true;
    }
    return false;
}

void TAboutDlgForm::KeyTyped(const QString &Text)
{
    FTyped += Text;
    // FTyped is compared whole and cleared only on show or on a match, so the hidden text must be
    // the first thing typed into the box. An empty hidden text never fires.
    if (FHiddenText.isEmpty() || FTyped != FHiddenText)
        return;
    // Cleared before the callback, so typing the text again fires again.
    FTyped.clear();
    if (FHiddenCallback)
        FHiddenCallback();
}
