#include "savescopedatadlg.h"

#include "filechooser.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TSaveScopeDataDlg::TAnswerer &Answerer()
{
    static TSaveScopeDataDlg::TAnswerer answerer;
    return answerer;
}

} // namespace

TSaveScopeDataDlg::TSaveScopeDataDlg(QWidget *Parent) : TOKBottomDlg(Parent)
{
    setObjectName(QStringLiteral("SaveScopeDataDlg"));
    FEdtFilename = new QLineEdit(Bevel1());
    FEdtFilename->setObjectName(QStringLiteral("EdtFilename"));
    FEdtFilename->setMinimumWidth(245);
    auto *label = new QLabel(QStringLiteral("Save (real time) to file"), Bevel1());
    label->setBuddy(FEdtFilename);
    FSBtnFilename = new QToolButton(Bevel1());
    FSBtnFilename->setObjectName(QStringLiteral("SBtnFilename"));
    FSBtnFilename->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(FSBtnFilename, &QToolButton::clicked, this, &TSaveScopeDataDlg::SBtnFilenameClick);
    auto *row = new QHBoxLayout;
    row->addWidget(FEdtFilename, 1);
    row->addWidget(FSBtnFilename);
    auto *layout = new QVBoxLayout(Bevel1());
    layout->addWidget(label);
    layout->addLayout(row);
}

// Only an existing file can be chosen here; a new name is typed into the edit.
void TSaveScopeDataDlg::SBtnFilenameClick()
{
    TFileChoice choice;
    choice.Kind = TFileChoice::fcOpen;
    choice.Filter = QStringLiteral("Modulparameter (*.txt)");
    choice.DefaultSuffix = QStringLiteral("par");
    choice.Dir = FLastChosen.isEmpty() ? QString() : QFileInfo(FLastChosen).absolutePath();
    const QString chosen = TFileChooser::Choose(choice, this);
    if (chosen.isEmpty())
        return;
    FLastChosen = chosen;
    FEdtFilename->setText(chosen);
}

QString TSaveScopeDataDlg::Execute()
{
    if (Answerer())
        Answerer()(*this);
    else
        exec();
    return FEdtFilename->text();
}

void TSaveScopeDataDlg::SetAnswerer(TAnswerer Answerer_)
{
    Answerer() = std::move(Answerer_);
}
