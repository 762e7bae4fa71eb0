#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>

// The command type of an action without a value (a module command the user only triggers).
inline constexpr uint8_t CodeNoPara = 5;

class TKSVModCommProt;
class TModCtrlCommand;
class TParamSet;
class TParamSetCompare;
struct TParamValue;

// The JSON documents of ksvctl --json. Keys are stable (the ksvctl manual lists them); numbers
// are JSON numbers, a value that is not known is null.
class TCtlJson {
public:
    // {"id", "type", "firmware", "serial", "rate"}; "rate" is null offline.
    static QJsonObject Module(const TKSVModCommProt &Engine, bool Offline);
    // {"name", "kind", "value", "readable", "writable", "help", "groups"} and, by kind,
    // "choices" (text), "min"/"max" (number, curve, analogInput), "decimals" (number).
    static QJsonObject Parameter(const TModCtrlCommand &Cmd);
    // {"equal", "summary", "first", "second", "differences": [...]}.
    static QJsonObject Diff(const TParamSetCompare &Result, const TParamSet &First, const TParamSet &Second,
                            const QString &FirstSide, const QString &SecondSide);
    static QJsonObject Error(const QString &Sentence) { return {{QStringLiteral("error"), Sentence}}; }
    // One line of text.
    static QByteArray Line(const QJsonObject &Document);

private:
    static QJsonValue Value(const TParamValue *Value);
    static QJsonValue Number(const QString &Item);
};
