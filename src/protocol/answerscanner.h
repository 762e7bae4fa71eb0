#pragma once

#include <QString>

// Finds, in the characters a module sends, first the echo of a command and then the end marker
// of its answer, both without regard to letter case. Characters before the echo are dropped; an
// empty echo is seen with the first character, which is dropped too. The answer begins with
// the echo text as the caller gave it.
class TAnswerScanner {
public:
    TAnswerScanner(const QString &Echo, const QString &EndMarker);

    // Takes one received character; returns true when it completed the echo.
    bool Take(char Ch);
    bool EchoSeen() const { return FEchoSeen; }
    bool EndSeen() const { return FEndSeen; }
    const QString &Answer() const { return FAnswer; }

private:
    QString FEcho;
    QString FEndMarker;
    QString FEchoBuffer; // the last characters before the echo, no more than the echo is long
    QString FAnswer;
    bool FEchoSeen = false;
    bool FEndSeen = false;
};
