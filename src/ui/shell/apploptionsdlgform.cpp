/*
 * Builds the hidden options' dialog: a check list above OK and Cancel. The button box's accepted
 * and rejected signals close the dialog through accept or reject, and the caller reads which one
 * from exec.
 */
#include "apploptionsdlgform.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TApplOptionsDlgForm::TApplOptionsDlgForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ApplOptionsDlgForm"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    FList = new QListWidget(this);
    // With these object names, findChild can reach the list and the buttons by name.
    FList->setObjectName(QStringLiteral("ChkLBox"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("BtnOk"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("BtnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FList);
    layout->addWidget(buttons);
    resize(260, 220);
}
