#pragma once

#include <QByteArray>
#include <QHash>

// How many bytes the last answer to each command took, echo and prompt included. The next
// answer to the same command is about as long (a value gains or loses a digit), so the port can
// let it arrive and take it in one read. Commands that carry values make new keys without end:
// past a few hundred the table starts afresh.
class TAnswerLengths {
public:
    // 0 when the command has not been answered yet.
    int Expected(const QByteArray &Cmd) const;
    void Note(const QByteArray &Cmd, int Bytes);

private:
    QHash<QByteArray, int> FLengths;
};
