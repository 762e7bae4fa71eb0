#pragma once

#include "ksvterminalintf.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
#include <QTextEdit>

// The terminal: binds a text editor to the engine. Every key typed into the editor goes to
// the module (OnTerminalInput) and is never inserted locally; every character the module
// sends is shown by WriteChar, so typed text appears through the module's echo.
class TKSVPTerminal : public QObject, public TKSVTerminalIntf {
    Q_OBJECT
public:
    explicit TKSVPTerminal(QObject *Owner = nullptr);
    ~TKSVPTerminal() override;

    QTextEdit *TerminalEditor() const { return FTerminalEditor; }
    void SetTerminalEditor(QTextEdit *Editor);

    TTerminalInputEvent OnTerminalInput;
    void SetOnTerminalInput(TTerminalInputEvent Handler) override { OnTerminalInput = std::move(Handler); }

    void WriteChar(char Ch) override;
    // Sends Text as typed keys: line ends as the Enter key (CR).
    void SendText(const QString &Text);

    // The editor's text as an RTF document, and an RTF (or plain text) file's text shown in
    // the editor, with the caret at its end. False with a reason when the data is unreadable.
    QByteArray RichText() const;
    bool LoadRichText(const QByteArray &Data, QString &Error);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void EditorKeyPress(char Key);
    bool KeyPressed(QKeyEvent *Event);
    void Notification();

    QPointer<QTextEdit> FTerminalEditor;
};
