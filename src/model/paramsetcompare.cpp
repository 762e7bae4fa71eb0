/*
 * Compares two TParamSet values name by name into TParamDiff entries, all built once in the
 * constructor: each value of the first set in its order, looked up in the second, then the names
 * only the second set holds. CompareValues decides equal or different, going point by point when
 * both are curves. Count, Equal and Summary read the entries; Rows expands them into one row per
 * parameter or per differing curve point, and Lines formats those rows as tab-separated text.
 */
#include "paramsetcompare.h"

#include <algorithm>

namespace {

// A null item was not given by its side and so cannot differ.
bool SameItem(const QString &a, const QString &b)
{
    return a.isNull() || b.isNull() || a == b;
}

bool SameItems(const QStringList &a, const QStringList &b)
{
    // The loop runs to the longer list, and QStringList::value past the end gives a null string,
    // so items one side lacks count as not given: ["1000", "1000", "0"] and the same list with a
    // fourth item "1" are equal.
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (!SameItem(a.value(i), b.value(i)))
            return false;
    return true;
}

QString CountText(int n, const char *one, const char *many)
{
    return QString::number(n) + u' ' + QString::fromLatin1(n == 1 ? one : many);
}

} // namespace

TParamSetCompare::TParamSetCompare(const TParamSet &first, const TParamSet &second)
{
    for (int i = 0; i < first.Count(); ++i) {
        const TParamValue &value = first.Value(i);
        // Find ignores letter case, so "Speed" and "SPEED" pair up; the entry takes the first
        // set's spelling.
        if (const TParamValue *other = second.Find(value.Name))
            FEntries << CompareValues(value, *other);
        else
            FEntries << TParamDiff{TParamDiff::dsOnlyFirst, value.Name, value.Text(), QString(), {}, {}, {}};
    }
    for (int i = 0; i < second.Count(); ++i) {
        const TParamValue &value = second.Value(i);
        // Names the first set also holds were handled above, so this pass adds only the second
        // set's own names.
        if (!first.Find(value.Name))
            FEntries << TParamDiff{TParamDiff::dsOnlySecond, value.Name, QString(), value.Text(), {}, {}, {}};
    }
}

TParamDiff TParamSetCompare::CompareValues(const TParamValue &first, const TParamValue &second)
{
    TParamDiff diff{TParamDiff::dsEqual, first.Name, first.Text(), second.Text(), {}, {}, {}};
    if (first.Kind == TParamValue::pvCurve && second.Kind == TParamValue::pvCurve) {
        // Point i uses items PointItem(i) and PointItem(i) + 1: point -10 is items 0 and 1, point
        // 10 is items 40 and 41.
        for (int i = -10; i <= 10; ++i) {
            const int item = TParamValue::PointItem(i);
            if (!SameItem(first.Items.value(item), second.Items.value(item)) ||
                !SameItem(first.Items.value(item + 1), second.Items.value(item + 1))) {
                diff.Points << i;
                diff.FirstPoints << first.PointText(i);
                diff.SecondPoints << second.PointText(i);
            }
        }
        if (!diff.Points.isEmpty())
            diff.State = TParamDiff::dsDifferent;
    } else if (first.Kind == TParamValue::pvCurve || second.Kind == TParamValue::pvCurve ||
               !SameItems(first.Items, second.Items)) {
        // Reached when exactly one side is a curve or plain items differ; such an entry has no
        // Points and so gives a single row in Rows.
        diff.State = TParamDiff::dsDifferent;
    }
    return diff;
}

int TParamSetCompare::Count(TParamDiff::TState state) const
{
    return int(std::count_if(FEntries.cbegin(), FEntries.cend(),
                             [state](const TParamDiff &d) { return d.State == state; }));
}

bool TParamSetCompare::Equal() const
{
    return Count(TParamDiff::dsEqual) == FEntries.size();
}

QList<TParamDiffRow> TParamSetCompare::Rows() const
{
    QList<TParamDiffRow> rows;
    for (int e = 0; e < FEntries.size(); ++e) {
        const TParamDiff &d = FEntries[e];
        if (d.State == TParamDiff::dsEqual)
            continue;
        // Entries without Points give one row with both texts; a differing curve gives one row per
        // differing point, named like "CC:-3".
        if (d.Points.isEmpty()) {
            rows << TParamDiffRow{d.Name, d.FirstText, d.SecondText, e};
            continue;
        }
        for (int p = 0; p < d.Points.size(); ++p)
            rows << TParamDiffRow{d.Name + u':' + QString::number(d.Points[p]), d.FirstPoints.value(p),
                                  d.SecondPoints.value(p), e};
    }
    return rows;
}

QStringList TParamSetCompare::Lines() const
{
    QStringList lines;
    for (const TParamDiffRow &row : Rows())
        lines << row.Name + u'\t' + row.First + u'\t' + row.Second;
    return lines;
}

QString TParamSetCompare::Summary(const QString &firstSide, const QString &secondSide) const
{
    const int different = Count(TParamDiff::dsDifferent);
    const int onlyFirst = Count(TParamDiff::dsOnlyFirst);
    const int onlySecond = Count(TParamDiff::dsOnlySecond);
    if (different + onlyFirst + onlySecond == 0)
        return QStringLiteral("The parameter sets are equal");
    // CountText uses the singular only for 1, so with only one-sided names the text reads "0
    // parameters differ, 2 only in the file".
    QString text = CountText(different, "parameter differs", "parameters differ");
    if (onlyFirst > 0)
        text += QStringLiteral(", %1 only in %2").arg(onlyFirst).arg(firstSide);
    if (onlySecond > 0)
        text += QStringLiteral(", %1 only in %2").arg(onlySecond).arg(secondSide);
    return text;
}
