/*
 * Lets the user name the file scope recordings are saved to, by typing it or through a save-file
 * chooser. Execute runs the dialog modally, or hands it to an answerer set with SetAnswerer, then
 * checks the name: on cancel, or when the user declines appending to an existing file, the
 * previous name is put back and returned. The answerer is held in one function-local static shared
 * by every dialog.
 */
#include "savescopedatadlg.h"

#include "advmessagedlg.h"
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

TSaveScopeDataDlg::TAnswerer &SaveDataAnswerer()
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

// A save dialog: a new file can be named as well as an existing one chosen. Appending is asked
// about when the dialog closes, not here.
void TSaveScopeDataDlg::SBtnFilenameClick()
{
    TFileChoice choice;
    choice.Kind = TFileChoice::fcSave;
    choice.Caption = QStringLiteral("Save (real time) to file");
    choice.Filter = QStringLiteral("Text files (*.txt);;All files (*)");
    choice.DefaultSuffix = QStringLiteral("txt");
    choice.ConfirmOverwrite = false;
    // With nothing chosen yet, an empty directory leaves the starting folder to the chooser.
    choice.Dir = FLastChosen.isEmpty() ? QString() : QFileInfo(FLastChosen).absolutePath();
    const QString chosen = TFileChooser::Choose(choice, this);
    // An empty result means the chooser was cancelled; the edit keeps its text.
    if (chosen.isEmpty())
        return;
    FLastChosen = chosen;
    FEdtFilename->setText(chosen);
}

QString TSaveScopeDataDlg::Execute()
{
    const QString before = FEdtFilename->text();
    // An installed answerer replaces exec, so the dialog is never shown.
    const int result = SaveDataAnswerer() ? SaveDataAnswerer()(*this) : exec();
    const QString chosen = FEdtFilename->text().trimmed();
    // Only a changed name that exists asks the question: with "a.txt" before and "a.txt" again, no
    // prompt comes even if the file exists.
    const bool appends = !chosen.isEmpty() && chosen != before && QFileInfo::exists(chosen);
    if (result != QDialog::Accepted ||
        (appends && AdvMessageDlg(QStringLiteral("The file \"%1\" already exists. The recording will be appended "
                                                 "to it. Continue?").arg(chosen),
                                  mkConfirmation, mbYes | mbNo, this) != mrYes)) {
        FEdtFilename->setText(before);
        return before;
    }
    // The trimmed name is written back so the edit shows exactly what is returned.
    FEdtFilename->setText(chosen);
    return chosen;
}

void TSaveScopeDataDlg::SetAnswerer(TAnswerer Answerer_)
{
    SaveDataAnswerer() = std::move(Answerer_);
}
