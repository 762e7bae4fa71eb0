#pragma once

#include <QString>
#include <array>

// Line rates of a module; "BR" carries the rate divided by 9600.
enum TModBaudrate : int { mb9600, mb19200, mb38400, mb57600, mb115200 };
constexpr std::array<int, 5> ModBaudrates = {9600, 19200, 38400, 57600, 115200};
extern const std::array<QString, 5> ModBaudrateNames;

enum TTransferMode : int { tmFullDuplex, tmHalfDuplex };
extern const std::array<QString, 2> TransferModeNames;

enum TModCommMode : int { cmIdle = 0, cmTerminal = 1, cmMonitor = 2, cmScope = 3 };

// Why the last identification failed: nothing came back to "ID", bytes came back that are not
// a module's answer (another rate), the description or the values broke off part-way.
enum TIdentifyFailure : int { ifNone, ifNoAnswer, ifForeignAnswer, ifReadout, ifValues };

// What "ID" finds when polling is to resume: the same module, another answer, or silence.
enum TModIdCheck : int { micSame, micChanged, micNoAnswer };

// The outcome of an action row (a command without a value) the user ran: the module confirmed
// it, answered "command error", did not answer, or no module is connected (offline data).
enum TCmdRunResult : int { crDone, crRefused, crNoAnswer, crNoModule };

enum TKSVCommProtMsgKind : int { cpmkImpFktNoValidModulId, cpmkImpFktOverWriteQuestion };

bool FindModBaudrate(int rate, TModBaudrate &index);
bool FindModBaudrateName(const QString &name, TModBaudrate &index);

// Cuts the payload out of a successful answer: the echo (echoLength characters), the last
// character (the prompt's ">") and a trailing "CMD".
QString AnswerBody(const QString &answer, int echoLength);
