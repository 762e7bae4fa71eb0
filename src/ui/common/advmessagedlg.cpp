/*
 * Shows a QMessageBox built from a table of button captions, roles and modal results, or passes
 * the message to a test answerer when one is set. AdvMessageDlg adds the requested buttons in
 * table order, records which result each button gives, runs the box modally and maps the clicked
 * button back to its result. The answerer lives in a function-local static that
 * SetAdvMessageAnswerer replaces.
 */
#include "advmessagedlg.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <array>
#include <vector>
#include <utility>

namespace {

TAdvMessageAnswerer &MessageAnswerer()
{
    // Built on first use and empty until set. Setting an empty function turns answering off again.
    static TAdvMessageAnswerer answerer;
    return answerer;
}

struct TButtonInfo {
    TMsgDlgBtn Button;
    const char *Caption;
    TModalResult Result;
    QMessageBox::ButtonRole Role;
};

// In the order the buttons appear in the box.
constexpr std::array<TButtonInfo, 11> ButtonInfos{{
    {mbYes, "Yes", mrYes, QMessageBox::YesRole},
    {mbNo, "No", mrNo, QMessageBox::NoRole},
    {mbOK, "Ok", mrOk, QMessageBox::AcceptRole},
    {mbCancel, "Cancel", mrCancel, QMessageBox::RejectRole},
    {mbAbort, "Abort", mrAbort, QMessageBox::RejectRole},
    {mbRetry, "Retry", mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, "Ignore", mrIgnore, QMessageBox::AcceptRole},
    {mbAll, "All", mrAll, QMessageBox::AcceptRole},
    {mbNoToAll, "No to all", mrNoToAll, QMessageBox::NoRole},
    {mbYesToAll, "Yes to all", mrYesToAll, QMessageBox::YesRole},
    {mbHelp, "Help", mrNone, QMessageBox::HelpRole},
}};

QMessageBox::Icon IconOf(TMsgDlgType kind)
{
    switch (kind) {
    case mkWarning: return QMessageBox::Warning;
    case mkError: return QMessageBox::Critical;
    case mkInformation: return QMessageBox::Information;
    case mkConfirmation: return QMessageBox::Question;
    case mkCustom: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString AdvMessageTitle(TMsgDlgType Kind)
{
    switch (Kind) {
    case mkWarning: return QStringLiteral("Warning");
    case mkError: return QStringLiteral("Error");
    case mkInformation: return QStringLiteral("Information");
    case mkConfirmation: return QStringLiteral("Confirmation");
    case mkCustom: break;
    }
    // mkCustom boxes are titled with the executable's name without its last suffix.
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString AdvMessageButtonCaption(TMsgDlgBtn Button)
{
    for (const TButtonInfo &info : ButtonInfos)
        if (info.Button == Button)
            return QString::fromLatin1(info.Caption);
    // A value that is not in the table gives an empty caption; this includes several flags
    // combined into one value.
    return {};
}

int AdvMessageDlg(const QString &Msg, TMsgDlgType Kind, TMsgDlgButtons Buttons, QWidget *Parent,
                  TMsgDlgBtn DefaultButton)
{
    // The answerer sees only the message, the kind and the buttons; Parent and DefaultButton are
    // not passed to it.
    if (MessageAnswerer())
        return MessageAnswerer()(Msg, Kind, Buttons);

    QMessageBox box(IconOf(Kind), AdvMessageTitle(Kind), Msg, QMessageBox::NoButton,
                    Parent ? Parent : QApplication::activeWindow());
    std::vector<std::pair<QAbstractButton *, TModalResult>> results;
    for (const TButtonInfo &info : ButtonInfos) {
        if (!Buttons.testFlag(info.Button))
            continue;
        QPushButton *button = box.addButton(QString::fromLatin1(info.Caption), info.Role);
        // The default argument 0 matches no entry, so QMessageBox picks the default itself.
        if (info.Button == DefaultButton)
            box.setDefaultButton(button);
        results.emplace_back(button, info.Result);
    }
    // An empty Buttons set still gets an Ok button answering mrOk, so the box can always be
    // closed.
    if (results.empty())
        results.emplace_back(box.addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole), mrOk);
    box.exec();
    for (const auto &[button, result] : results)
        if (box.clickedButton() == button)
            return result;
    // Closed with Escape or the window's close button.
    return Buttons.testFlag(mbCancel) ? mrCancel : mrNone;
}

void SetAdvMessageAnswerer(TAdvMessageAnswerer Answerer_)
{
    // The answerer is moved into the static and stays in effect until it is replaced.
    MessageAnswerer() = std::move(Answerer_);
}
