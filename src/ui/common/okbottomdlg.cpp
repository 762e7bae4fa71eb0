/*
 * Builds a titled dialog with a sunken framed area that takes all the spare height, and a row of
 * OK and "Abbrechen" buttons pushed to the right below it. Callers place their own controls on the
 * frame, which Bevel1() returns.
 */
#include "okbottomdlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TOKBottomDlg::TOKBottomDlg(QWidget *Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    FBevel1 = new QFrame(this);
    FBevel1->setObjectName(QStringLiteral("Bevel1"));
    FBevel1->setFrameShape(QFrame::Box);
    FBevel1->setFrameShadow(QFrame::Sunken);
    FOKBtn = new QPushButton(QStringLiteral("OK"), this);
    FOKBtn->setObjectName(QStringLiteral("OKBtn"));
    // As the default button, OK is pressed by Enter from any control that does not use the key
    // itself.
    FOKBtn->setDefault(true);
    FCancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    FCancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // OK closes with Accepted and "Abbrechen" with Rejected, so exec() tells the caller which one
    // was pressed.
    connect(FOKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOKBtn);
    buttons->addWidget(FCancelBtn);
    auto *layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the frame all extra height, keeping the buttons at their natural size
    // at the bottom.
    layout->addWidget(FBevel1, 1);
    layout->addLayout(buttons);
}
