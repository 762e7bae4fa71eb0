#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TModCommandList;
class TModBaseCommand;

// The value of one parameter, reduced to what the module reads of it: a text, a number, the
// four items of an analogue input (A, B, C and the input kind as a number) or the 42 items of a
// curve (X and Y of the points -10 ... 10 in turn). A null item was not given (a .par line
// without the input kind, a curve point missing from a file) and compares equal to anything.
struct TParamValue {
    enum TKind { pvText, pvNumber, pvAin, pvCurve, pvOther };
    static constexpr int CurvePoints = 21;

    QString Name;
    TKind Kind = pvOther;
    QStringList Items;

    // The value as one line of text: "1000 1000 0 V" for an analogue input, "X Y" for one
    // curve point, "characteristic curve" for a whole curve.
    QString Text() const;
    QString PointText(int index) const;
    // The item lists that ApplyValues takes to give a command this value; for a curve one list
    // per point in points (index, X, Y).
    QList<QStringList> WriteItems(const QList<int> &points = {}) const;
    // Items at a point index -10 ... 10: X then Y.
    static int PointItem(int index) { return 2 * (index + 10); }
};

// The values of one parameter set, in the order of their source, found by name without regard
// to letter case (the first of equal names counts, as in the module's own lists).
class TParamSet {
public:
    // The values the parameter files hold: text, numeric, curve and analogue-input commands,
    // without the maker-internal ones.
    static TParamSet FromCommands(const TModCommandList &cmds);
    // The value lines of a .par block. Names the reference set knows take its kinds (a curve
    // point line CC:5 X Y belongs to the curve CC); others are told by their items. Later lines
    // for a name replace earlier ones, as they would in the module.
    static TParamSet FromParaLines(const QStringList &lines, const TParamSet *reference = nullptr);

    int Count() const { return int(FValues.size()); }
    const TParamValue &Value(int i) const { return FValues[i]; }
    const TParamValue *Find(const QString &name) const;

private:
    TParamValue *FindOrAdd(const QString &name, TParamValue::TKind kind);
    void AddParaLine(const QString &line, const TParamSet *reference);

    QList<TParamValue> FValues;
    QHash<QString, int> FIndex; // lower-case name -> position
};
