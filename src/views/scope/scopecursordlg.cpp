/*
 * Modal dialog that picks the channel the amplitude cursors measure and which cursor kinds are
 * shown. ExecuteCursorDlg loads the choice into the radio group and check boxes, then runs the
 * dialog. On OK it writes the choice back. Instead of exec(), a static answerer set by SetAnswerer
 * can run the filled dialog and return its result.
 */
#include "scopecursordlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

TScopeCursorDlg::TAnswerer &Answerer()
{
    // One answerer is shared by every dialog. It starts empty, so exec() runs until SetAnswerer
    // sets one.
    static TScopeCursorDlg::TAnswerer answerer;
    return answerer;
}

} // namespace

TScopeCursorDlg::TScopeCursorDlg(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ScopeCursorDlg"));
    setWindowTitle(QStringLiteral("Scope Cursor Settings"));
    QFont dialogFont(QStringLiteral("Arial"));
    dialogFont.setPointSize(8);
    setFont(dialogFont);

    auto *channelGroup = new QGroupBox(QStringLiteral("Channel select"), this);
    channelGroup->setObjectName(QStringLiteral("RGrpChaSelect"));
    FChannels = new QButtonGroup(this);
    auto *channelLayout = new QVBoxLayout(channelGroup);
    // Button ids 0 to 3 stand for channels 1 to 4, and ExecuteCursorDlg shifts between the two by
    // one.
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(QStringLiteral("Channel %1").arg(i + 1), channelGroup);
        FChannels->addButton(button, i);
        channelLayout->addWidget(button);
    }
    // Checking a button here means checkedId() has a button to report even when ExecuteCursorDlg
    // gets a Channel outside 1 to 4.
    FChannels->button(0)->setChecked(true);

    auto *adjustment = new QGroupBox(QStringLiteral("Adjustment"), this);
    FAmplitude = new QCheckBox(QStringLiteral("Amplitude"), adjustment);
    FAmplitude->setObjectName(QStringLiteral("CBAmplitude"));
    FTime = new QCheckBox(QStringLiteral("Time"), adjustment);
    FTime->setObjectName(QStringLiteral("CBTime"));
    auto *adjustmentLayout = new QVBoxLayout(adjustment);
    adjustmentLayout->addWidget(FAmplitude);
    adjustmentLayout->addWidget(FTime);
    adjustmentLayout->addStretch();

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BBtnOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("BBtnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(channelGroup);
    top->addWidget(adjustment);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

bool TScopeCursorDlg::ExecuteCursorDlg(int &Channel, TCursors &Kinds)
{
    FAmplitude->setChecked(Kinds.testFlag(ckAmplitude));
    FTime->setChecked(Kinds.testFlag(ckTime));
    // A Channel outside 1 to 4 has no button, so the previous check stays.
    if (QAbstractButton *button = FChannels->button(Channel - 1))
        button->setChecked(true);
    // The answerer's return value takes the place of exec(), so anything other than Accepted
    // counts as Cancel.
    const int result = Answerer() ? Answerer()(*this) : exec();
    if (result != QDialog::Accepted)
        return false;
    Channel = FChannels->checkedId() + 1;
    Kinds.setFlag(ckAmplitude, FAmplitude->isChecked());
    Kinds.setFlag(ckTime, FTime->isChecked());
    return true;
}

void TScopeCursorDlg::SetAnswerer(TAnswerer Answerer_)
{
    Answerer() = std::move(Answerer_);
}
