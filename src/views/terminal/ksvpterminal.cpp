#include "ksvpterminal.h"

#include "rtfreader.h"
#include "rtfwriter.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

namespace {

const QString FontName = QStringLiteral("Courier New");
constexpr int FontPoints = 11;

// What the Enter, Backspace, Tab, Escape and Delete keys and Ctrl+letter send; 0 for the
// rest.
char KeyCode(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return '\r';
    case Qt::Key_Backspace:
        return '\b';
    case Qt::Key_Tab:
        return '\t';
    case Qt::Key_Escape:
        return '\x1b';
    case Qt::Key_Delete:
        return '\x7f';
    default:
        break;
    }
    // Ctrl with a letter sends its control code, as on a terminal, whatever text the
    // platform gives the key.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_At && event->key() <= Qt::Key_Underscore)
        return char(event->key() - Qt::Key_At);
    return 0;
}

} // namespace

TKSVPTerminal::TKSVPTerminal(QObject *Owner) : QObject(Owner) {}

TKSVPTerminal::~TKSVPTerminal()
{
    SetTerminalEditor(nullptr);
}

void TKSVPTerminal::SetTerminalEditor(QTextEdit *Editor)
{
    if (FTerminalEditor) {
        FTerminalEditor->removeEventFilter(this);
        disconnect(FTerminalEditor, nullptr, this, nullptr);
    }
    FTerminalEditor = Editor;
    if (!Editor)
        return;
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setLineWrapMode(QTextEdit::NoWrap);
    QFont font(FontName, FontPoints);
    font.setStyleHint(QFont::TypeWriter); // where Courier New is missing, another fixed font
    Editor->setFont(font);
    Editor->document()->setDefaultFont(font);
    Editor->setAcceptRichText(false);
    Editor->setAcceptDrops(false);
    Editor->setUndoRedoEnabled(false);
    Editor->installEventFilter(this);
    connect(Editor, &QObject::destroyed, this, &TKSVPTerminal::Notification);
}

void TKSVPTerminal::Notification()
{
    FTerminalEditor = nullptr;
}

bool TKSVPTerminal::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != FTerminalEditor)
        return QObject::eventFilter(Watched, Event);
    if (Event->type() == QEvent::ShortcutOverride) {
        // The editor claims Ctrl+A, Ctrl+C and the like for itself; left unclaimed they
        // reach the window's shortcuts, and a key no shortcut takes goes to the module.
        const auto *key = static_cast<QKeyEvent *>(Event);
        return key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    }
    if (Event->type() == QEvent::KeyPress)
        return KeyPressed(static_cast<QKeyEvent *>(Event));
    if (Event->type() == QEvent::InputMethod)
        return true;
    return false;
}

// Keys with a character go to the module; keys that only move the caret or scroll stay with
// the editor, which changes nothing of its text by them.
bool TKSVPTerminal::KeyPressed(QKeyEvent *Event)
{
    if (const char code = KeyCode(Event)) {
        EditorKeyPress(code);
        return true;
    }
    const QString text = Event->text();
    if (text.isEmpty())
        return Event->key() == Qt::Key_Insert; // Shift+Insert would paste locally
    for (QChar c : text)
        if (c.unicode() < 256)
            EditorKeyPress(char(c.unicode()));
    return true;
}

void TKSVPTerminal::EditorKeyPress(char Key)
{
    if (OnTerminalInput) {
        int response = 0;
        OnTerminalInput(this, Key, response);
    }
}

void TKSVPTerminal::SendText(const QString &Text)
{
    QString text = Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar c : text) {
        if (c == u'\n')
            EditorKeyPress('\r');
        else if (c.unicode() < 256)
            EditorKeyPress(char(c.unicode()));
    }
}

void TKSVPTerminal::WriteChar(char Ch)
{
    QTextEdit *editor = FTerminalEditor;
    if (!editor)
        return;
    if (editor->isVisible() && editor->isEnabled() && editor->focusPolicy() != Qt::NoFocus)
        editor->setFocus();
    QTextCursor end(editor->document());
    end.movePosition(QTextCursor::End);
    switch (Ch) {
    case '\n':
        return;
    case '\b':
        if (!end.atStart())
            end.deletePreviousChar();
        editor->setTextCursor(end);
        break;
    case '\r':
        // A text that is empty or already ends with a line break gets no blank line.
        if (!end.atBlockStart())
            end.insertBlock();
        editor->setTextCursor(end);
        break;
    default:
        editor->textCursor().insertText(QString(QChar::fromLatin1(Ch)));
        break;
    }
    editor->ensureCursorVisible();
}

QByteArray TKSVPTerminal::RichText() const
{
    return FTerminalEditor ? TRtfWriter::Write(FTerminalEditor->toPlainText(), FontName, FontPoints) : QByteArray();
}

bool TKSVPTerminal::LoadRichText(const QByteArray &Data, QString &Error)
{
    QString text;
    if (!FTerminalEditor || !TRtfReader::Read(Data, text, Error))
        return false;
    FTerminalEditor->setPlainText(text);
    FTerminalEditor->moveCursor(QTextCursor::End);
    return true;
}
