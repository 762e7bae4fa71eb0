/*
 * Shows a password prompt whose edit is driven entirely through an event filter. Each key press on
 * the edit reaches EditKeyPress, which passes backspace and printable characters to OnPasswordKey,
 * copies the result to the end of the edit, and consumes every other key except the dialog keys.
 * done() lets OnCloseQuery veto both accepting and rejecting. Each time the form is shown it
 * centres itself on the primary screen and puts focus in the edit.
 */
#include "simplepasswform.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TSimplePasswForm::TSimplePasswForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("SimplePasswForm"));
    setWindowTitle(QStringLiteral("Enter Password"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *label = new QLabel(QStringLiteral("Password"), this);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("LEditPassword"));
    // The edit is wide enough for 28 asterisks in the dialog font; the fixed-size constraint makes
    // the dialog adopt that width.
    FEdit->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('*')) * 28);
    FEdit->setContextMenuPolicy(Qt::NoContextMenu); // no paste past the key handler
    // With drops refused, dragged text cannot get into the edit without passing the key handler.
    FEdit->setAcceptDrops(false);
    label->setBuddy(FEdit);
    // The filter sees every event for the edit before the edit does, which is how key presses
    // reach EditKeyPress.
    FEdit->installEventFilter(this);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("BtnOk"));
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("BtnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(FEdit);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    // The dialog is held at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TSimplePasswForm::done(int Result)
{
    // accept, reject and closing the window all pass through here. When OnCloseQuery answers
    // false, the dialog stays open and exec() keeps running.
    if (OnCloseQuery && !OnCloseQuery(Result))
        return;
    QDialog::done(Result);
}

void TSimplePasswForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // The form centres on the primary screen, not on its parent, and it uses the frame geometry so
    // the title bar is included.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect place = frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
    FEdit->setFocus();
}

bool TSimplePasswForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // Returning true swallows the key; only key presses on the edit are intercepted.
    if (Watched == FEdit && Event->type() == QEvent::KeyPress)
        return EditKeyPress(static_cast<QKeyEvent *>(Event));
    return QDialog::eventFilter(Watched, Event);
}

// Enter, Escape and Tab keep their dialog meaning; backspace and printable characters go
// through OnPasswordKey; every other key (cursor movement, selection, delete, paste) is
// swallowed so the edit cannot get out of step with the password.
bool TSimplePasswForm::EditKeyPress(QKeyEvent *Event)
{
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Returning false lets normal handling run: Enter reaches the OK button, Escape rejects,
        // and Tab moves focus.
        return false;
    default:
        break;
    }
    QChar key;
    if (Event->key() == Qt::Key_Backspace)
        key = QLatin1Char('\b');
    else if (!Event->text().isEmpty() && Event->text().at(0).isPrint())
        key = Event->text().at(0);
    else
        return true;
    // The handler receives the key by reference and may replace it. For example, a handler that
    // turns every character into '*' makes the edit show '*'.
    if (OnPasswordKey)
        OnPasswordKey(key);
    // Clearing any selection and moving to the end first means a mouse click or selection cannot
    // make the insert replace text or land mid-word.
    FEdit->deselect();
    FEdit->end(false);
    if (key == QLatin1Char('\b'))
        FEdit->backspace();
    else
        FEdit->insert(QString(key));
    return true;
}
