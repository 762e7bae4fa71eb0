#pragma once

#include "paramset.h"

#include <QList>
#include <QString>
#include <QStringList>

// One name of a comparison: equal, different (with the differing curve points), or only in one
// of the two sets. The texts are the values as TParamValue::Text gives them; empty for the side
// that lacks the name.
struct TParamDiff {
    enum TState { dsEqual, dsDifferent, dsOnlyFirst, dsOnlySecond };
    TState State = dsEqual;
    QString Name;
    QString FirstText;
    QString SecondText;
    QList<int> Points; // curve points (-10 ... 10) whose X or Y differ
    QStringList FirstPoints;  // "X Y" of each of Points
    QStringList SecondPoints;
};

// One line of the difference list: a parameter, or one point of a curve (Name "CC:3").
struct TParamDiffRow {
    QString Name;
    QString First;
    QString Second;
    int Entry = -1; // index into TParamSetCompare::Entries()
};

// Compares two parameter sets name by name, without regard to letter case. Items that one side
// does not give (see TParamValue) count as equal; everything else must match exactly, numbers
// having been reduced to plain decimal already.
class TParamSetCompare {
public:
    TParamSetCompare() = default;
    TParamSetCompare(const TParamSet &first, const TParamSet &second);

    // Every name: those of the first set in its order, then those only in the second.
    const QList<TParamDiff> &Entries() const { return FEntries; }
    int Count(TParamDiff::TState state) const;
    bool Equal() const;

    // The differences in entry order: one row per parameter, one per differing curve point.
    QList<TParamDiffRow> Rows() const;
    // The rows as NAME<TAB>first<TAB>second.
    QStringList Lines() const;
    // "2 parameters differ, 1 only in the file" with the sides named as given ("the file");
    // "The parameter sets are equal" when nothing differs.
    QString Summary(const QString &firstSide, const QString &secondSide) const;

private:
    static TParamDiff CompareValues(const TParamValue &first, const TParamValue &second);

    QList<TParamDiff> FEntries;
};
