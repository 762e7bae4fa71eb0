/*
 * Shows Qt's open and save file dialogs from one TFileChoice, unless a test has set an answerer
 * that returns the path instead. Also builds Qt filter text from "description|patterns" pairs,
 * picks one entry of such text, and finds a documents folder that exists. The answerer is one
 * function-local static shared by every call to Choose, so it stays in force until SetAnswerer
 * replaces it.
 */
#include "filechooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

namespace {

TFileChooser::TAnswerer &FileAnswerer()
{
    // A default-constructed std::function is empty, so the real dialog is used until SetAnswerer
    // sets one.
    static TFileChooser::TAnswerer answerer;
    return answerer;
}

} // namespace

QString TFileChooser::Choose(const TFileChoice &Choice, QWidget *Parent)
{
    // An answerer replaces the dialog completely; Parent and every other field are left to it to
    // use or ignore.
    if (FileAnswerer())
        return FileAnswerer()(Choice);

    // Without a parent the active window owns the dialog, so it still opens over the window the
    // user is working in.
    QFileDialog dialog(Parent ? Parent : QApplication::activeWindow(), Choice.Caption, Choice.Dir, Choice.Filter);
    const bool save = Choice.Kind == TFileChoice::fcSave;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open accepts only an existing file; save accepts any name, whether or not it exists.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(Choice.DefaultSuffix);
    // The option has the opposite sense to the field, so ConfirmOverwrite true clears
    // DontConfirmOverwrite.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !Choice.ConfirmOverwrite);
    if (!Choice.SelectedFilter.isEmpty())
        dialog.selectNameFilter(Choice.SelectedFilter);
    if (!Choice.FileName.isEmpty())
        dialog.selectFile(QDir(Choice.Dir).filePath(Choice.FileName));
    // A cancelled dialog, or one accepted with no selection, both give an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TFileChooser::SetAnswerer(TAnswerer Answerer_)
{
    FileAnswerer() = std::move(Answerer_);
}

QString TFileChooser::FilterFromPairs(const QString &Pairs)
{
    const QStringList parts = Pairs.split(QLatin1Char('|'));
    QStringList entries;
    // Steps over description and pattern pairs; a trailing description without patterns is
    // dropped. Example: "Parameters|*.par;*.ksv" gives "Parameters (*.par *.ksv)", and a second
    // pair is joined to it after ";;".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = QLatin1Char('(') + parts[i + 1].split(QLatin1Char(';')).join(QLatin1Char(' ')) + QLatin1Char(')');
        // A description that already names its patterns is taken as it is.
        entries << (description.endsWith(patterns) ? description : description + QLatin1Char(' ') + patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

QString TFileChooser::FilterEntry(const QString &Filter, int Index)
{
    // Index 1 gives the first ";;"-separated entry; zero, negative, or past-the-end indexes give
    // an empty string, which Choose takes to mean keep the dialog's first filter.
    return Index >= 1 ? Filter.split(QStringLiteral(";;")).value(Index - 1) : QString();
}

QString TFileChooser::DocumentsDir()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder is used only when it is known and mkpath succeeds, whether or not it
    // already existed; otherwise home.
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::homePath();
}
