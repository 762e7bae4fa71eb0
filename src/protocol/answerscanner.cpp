/*
 * Takes characters one at a time: a sliding window no longer than the echo runs until it ends with
 * the echo, then the answer grows until it ends with the end marker.
 */
#include "answerscanner.h"

TAnswerScanner::TAnswerScanner(const QString &Echo, const QString &EndMarker) : FEcho(Echo), FEndMarker(EndMarker) {}

bool TAnswerScanner::Take(char Ch)
{
    if (FEndSeen)
        return false;
    if (FEchoSeen) {
        FAnswer += QLatin1Char(Ch);
        FEndSeen = FAnswer.endsWith(FEndMarker, Qt::CaseInsensitive);
        return false;
    }
    FEchoBuffer += QLatin1Char(Ch);
    if (FEcho.isEmpty() || FEchoBuffer.endsWith(FEcho, Qt::CaseInsensitive)) {
        FEchoSeen = true;
        FAnswer = FEcho;
        return true;
    }
    if (FEchoBuffer.size() > FEcho.size())
        FEchoBuffer.remove(0, 1);
    return false;
}
