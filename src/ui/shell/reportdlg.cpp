/*
 * Builds the report dialog: five line edits, a browse button for the reference file, two check
 * boxes and three output buttons. Each output button stores its TPrintRunner mode in FMode and
 * accepts the dialog. The window sets the engineer and what is available before running the
 * dialog, then reads Request(), ScopePictureWanted() and Mode() after it was accepted. A check box
 * that is disabled always reads as not wanted, whatever its checked state. Every control gets a
 * fixed object name, so it can be looked up with findChild.
 */
#include "reportdlg.h"

#include "filechooser.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates a line edit owned by Parent and gives it Name, read as Latin-1, as its object name.
QLineEdit *NamedEdit(const char *Name, QWidget *Parent)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    return edit;
}

} // namespace

TReportDlg::TReportDlg(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ReportDlg"));
    setWindowTitle(QStringLiteral("Commissioning Report"));
    // The title starts out filled in; Request trims it, so a title the user clears comes back
    // empty.
    FTitle = NamedEdit("EdtTitle", this);
    FTitle->setText(QStringLiteral("Commissioning Report"));
    FCustomer = NamedEdit("EdtCustomer", this);
    FSite = NamedEdit("EdtSite", this);
    FEngineer = NamedEdit("EdtEngineer", this);
    FReference = NamedEdit("EdtReference", this);
    // The placeholder only shows while the edit is empty and is never part of its text, so
    // Reference stays empty when no file was chosen.
    FReference->setPlaceholderText(QStringLiteral("none"));
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("SBtnReference"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &TReportDlg::ChooseReference);
    auto *reference = new QHBoxLayout;
    reference->addWidget(FReference);
    reference->addWidget(browse);
    FLiveValues = new QCheckBox(QStringLiteral("include live values"), this);
    FLiveValues->setObjectName(QStringLiteral("CBoxLiveValues"));
    FScopePicture = new QCheckBox(QStringLiteral("include scope picture"), this);
    FScopePicture->setObjectName(QStringLiteral("CBoxScopePicture"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Report title:"), FTitle);
    form->addRow(QStringLiteral("Customer:"), FCustomer);
    form->addRow(QStringLiteral("Machine / site:"), FSite);
    form->addRow(QStringLiteral("Engineer:"), FEngineer);
    // This row holds a layout, the edit with its browse button beside it, rather than a single
    // widget.
    form->addRow(QStringLiteral("Compare with:"), reference);
    form->addRow(QString(), FLiveValues);
    form->addRow(QString(), FScopePicture);

    auto *buttons = new QDialogButtonBox(this);
    // Only the output buttons accept the dialog. FMode keeps its pmPdf default until one is
    // clicked, so Mode() means something only after acceptance.
    QPushButton *pdf = AddOutputButton("BtnReportPdf", QStringLiteral("Save PDF..."), TPrintRunner::pmPdf);
    buttons->addButton(pdf, QDialogButtonBox::ActionRole);
    buttons->addButton(AddOutputButton("BtnReportPreview", QStringLiteral("Print Preview..."), TPrintRunner::pmPreview),
                       QDialogButtonBox::ActionRole);
    buttons->addButton(AddOutputButton("BtnReportPrint", QStringLiteral("Print..."), TPrintRunner::pmPrint),
                       QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnReportCancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // With the output buttons not auto-default, this button stays the default wherever focus is,
    // so Enter in any edit saves a PDF.
    pdf->setDefault(true);
    // Typing starts in Customer rather than in the title, which is already filled in.
    FCustomer->setFocus();
}

QPushButton *TReportDlg::AddOutputButton(const char *Name, const QString &Caption, TPrintRunner::TMode Mode)
{
    auto *button = new QPushButton(Caption, this);
    button->setObjectName(QString::fromLatin1(Name));
    button->setAutoDefault(false);
    // Mode is captured by value, so each button keeps its own mode. FMode is set before accept(),
    // so it is already correct when exec() returns.
    connect(button, &QPushButton::clicked, this, [this, Mode] {
        FMode = Mode;
        accept();
    });
    return button;
}

void TReportDlg::ChooseReference()
{
    TFileChoice choice;
    choice.Caption = QStringLiteral("Reference Parameter File");
    // The chooser opens in the folder of the file already entered.
    choice.Dir = QFileInfo(FReference->text()).absolutePath();
    choice.Filter = QStringLiteral("Modulparameter (*.ksv *.par)");
    const QString file = TFileChooser::Choose(choice, this);
    // A cancelled choice comes back empty and leaves the earlier reference in place.
    if (!file.isEmpty())
        FReference->setText(file);
}

void TReportDlg::SetEngineer(const QString &Engineer)
{
    FEngineer->setText(Engineer);
}

void TReportDlg::SetLiveValuesAvailable(bool Available)
{
    FLiveValues->setEnabled(Available);
    // When available, live values start out ticked; when unavailable, the box is disabled and
    // unticked.
    FLiveValues->setChecked(Available);
}

void TReportDlg::SetScopePictureAvailable(bool Available)
{
    FScopePicture->setEnabled(Available);
    // The picture always starts unticked, even when it is available, so the user has to opt in.
    FScopePicture->setChecked(false);
}

TReportRequest TReportDlg::Request() const
{
    TReportRequest request;
    request.Title = FTitle->text().trimmed();
    request.Customer = FCustomer->text().trimmed();
    request.Site = FSite->text().trimmed();
    request.Engineer = FEngineer->text().trimmed();
    request.Reference = FReference->text().trimmed();
    // A box that is ticked but disabled counts as not wanted.
    request.LiveValues = FLiveValues->isEnabled() && FLiveValues->isChecked();
    return request;
}

bool TReportDlg::ScopePictureWanted() const
{
    return FScopePicture->isEnabled() && FScopePicture->isChecked();
}
