/*
 * Keeps each command's last answer length. Expected gives 0 for unknown commands, and a 513th
 * distinct command clears the table first.
 */
#include "answerlengths.h"

namespace {

constexpr int MaxCommands = 512;

} // namespace

int TAnswerLengths::Expected(const QByteArray &Cmd) const
{
    return FLengths.value(Cmd, 0);
}

void TAnswerLengths::Note(const QByteArray &Cmd, int Bytes)
{
    if (FLengths.size() >= MaxCommands && !FLengths.contains(Cmd))
        FLengths.clear();
    FLengths.insert(Cmd, Bytes);
}
