/*
 * Offers module entries in a modal list dialog and returns the row the user marked. ChooseModId
 * fills the list, then Run either executes the dialog or hands the filled dialog to a stored
 * answerer. The answerer lives in a function-local static, so every instance shares it, and it
 * stays set until SetAnswerer replaces it.
 */
#include "modulidseldlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

TModulIdSelDlg::TAnswerer &Answerer()
{
    // Built on first use. Setting an empty function returns Run to the modal exec.
    static TModulIdSelDlg::TAnswerer answerer;
    return answerer;
}

} // namespace

TModulIdSelDlg::TModulIdSelDlg(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ModulIdSelDlg"));
    setWindowTitle(QStringLiteral("Modul Selection"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Arial"), 8));

    auto *group = new QGroupBox(QStringLiteral("Available Modul Data"), this);
    FModIdList = new QListWidget(group);
    FModIdList->setObjectName(QStringLiteral("LBoxModulIds"));
    FModIdList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(FModIdList);

    FBtnOk = new QPushButton(QStringLiteral("OK"), this);
    FBtnOk->setObjectName(QStringLiteral("BtnOk"));
    FBtnOk->setDefault(true);
    FBtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FBtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(FBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnOk);
    buttons->addWidget(FBtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    resize(221, 271);
}

int TModulIdSelDlg::ChooseModId(const QStringList &IdList)
{
    // Clearing first means a second call shows only the new IdList.
    FModIdList->clear();
    FModIdList->addItems(IdList);
    // An empty list returns -1 without showing the dialog, so an answerer is not called either.
    if (FModIdList->count() == 0 || Run() != QDialog::Accepted)
        return -1;
    // The entry the user marked; the keyboard focus alone marks none.
    const QList<QListWidgetItem *> marked = FModIdList->selectedItems();
    // row gives the position in IdList; for example, marking the third entry returns 2.
    return marked.isEmpty() ? -1 : FModIdList->row(marked.constFirst());
}

int TModulIdSelDlg::Run()
{
    if (Answerer())
        return Answerer()(*this);
    return exec();
}

void TModulIdSelDlg::SetAnswerer(TAnswerer Answerer_)
{
    Answerer() = std::move(Answerer_);
}
