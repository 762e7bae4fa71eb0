/*
 * Builds TParamSet, a list of named parameter values with an index keyed by the lower-cased name.
 * It is filled either from a command list, taking each command's current value, or from
 * parameter-file lines. Each TParamValue holds a kind and string items normalised so that equal
 * module values are equal strings: numbers lose leading zeros, the analogue-input kind becomes "1"
 * or "0", and curves become X and Y pairs. Text renders a value for display, and WriteItems turns
 * it back into item lists in the order the file lines use. When lines are read with a reference
 * set, the reference decides each name's kind; without one, the item count decides.
 */
#include "paramset.h"

#include "answersplit.h"
#include "cmdtables.h"
#include "modainparacmd.h"
#include "modccparacmd.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modtext.h"
#include "modtextparacmd.h"

namespace {

// ValueOf stores analogue inputs as A, B, C and X; item 3 (X) is the input kind.
constexpr int AinItems = 4;
constexpr int AinKindItem = 3;

// Numbers compare as numbers: "0100" and "100" are the same value to the module.
QString NumberItem(const QString &item)
{
    int32_t value = 0;
    // "0100" gives "100"; an item TryStrToInt32 rejects, such as "abc", stays as it is.
    return TryStrToInt32(item, value) ? QString::number(value) : item;
}

// The input kind as the module reads its letter: C or I (any case) is current, anything else
// voltage.
QString AinKindItemOf(const QString &letter)
{
    static const QStringList current{"C", "c", "I", "i"};
    // Only the single letter counts, so "Cur" gives "0".
    return current.contains(letter) ? QStringLiteral("1") : QStringLiteral("0");
}

QString AinUnitText(const QString &kindItem)
{
    bool ok = false;
    const int kind = kindItem.toInt(&ok);
    // A kind that is not a number, or lies outside AinUnitNames, is shown as stored.
    return ok && kind >= 0 && kind < int(AinUnitNames.size()) ? AinUnitNames[kind] : kindItem;
}

bool CurvePointIndex(const QString &text, int &index)
{
    int32_t value = 0;
    if (!TryStrToInt32(text, value) || value < TModCCParaCmd::MinPoint || value > TModCCParaCmd::MaxPoint)
        return false;
    index = value;
    return true;
}

TParamValue::TKind KindOfItems(const QStringList &items)
{
    int32_t value = 0;
    // One integer item means a number and one other item means text; three or four items mean an
    // analogue input. So "ACC 3 4 5" is taken as pvAin.
    if (items.size() == 1)
        return TryStrToInt32(items[0], value) ? TParamValue::pvNumber : TParamValue::pvText;
    return items.size() == 3 || items.size() == AinItems ? TParamValue::pvAin : TParamValue::pvOther;
}

TParamValue ValueOf(const TModBaseCommand &cmd)
{
    TParamValue value;
    value.Name = cmd.Name;
    if (auto *text = dynamic_cast<const TModTextParaCmd *>(&cmd)) {
        value.Kind = TParamValue::pvText;
        value.Items = {text->Txt()};
    } else if (auto *num = dynamic_cast<const TModNumParaCmd *>(&cmd)) {
        value.Kind = TParamValue::pvNumber;
        value.Items = {QString::number(num->Val)};
    } else if (auto *ain = dynamic_cast<const TModAinParaCmd *>(&cmd)) {
        value.Kind = TParamValue::pvAin;
        value.Items = {QString::number(ain->A), QString::number(ain->B), QString::number(ain->C),
                       QString::number(ain->X)};
    } else if (auto *curve = dynamic_cast<const TModCCParaCmd *>(&cmd)) {
        value.Kind = TParamValue::pvCurve;
        for (int i = TModCCParaCmd::MinPoint; i <= TModCCParaCmd::MaxPoint; ++i)
            value.Items << QString::number(curve->GetPoint(i).X) << QString::number(curve->GetPoint(i).Y);
    }
    return value;
}

} // namespace

QString TParamValue::Text() const
{
    switch (Kind) {
    case pvText:
    case pvNumber:
        // value(0) gives a null string when there are no items.
        return Items.value(0);
    case pvCurve:
        return QStringLiteral("characteristic curve");
    case pvAin: {
        QStringList shown;
        for (int i = 0; i < Items.size(); ++i)
            if (!Items[i].isNull())
                shown << (i == AinKindItem ? AinUnitText(Items[i]) : Items[i]);
        return shown.join(u' ');
    }
    case pvOther:
        break;
    }
    return Items.join(u' ');
}

QString TParamValue::PointText(int index) const
{
    const QString x = Items.value(PointItem(index));
    const QString y = Items.value(PointItem(index) + 1);
    // The result is null only when both coordinates are missing.
    return x.isNull() && y.isNull() ? QString() : x + u' ' + y;
}

QList<QStringList> TParamValue::WriteItems(const QList<int> &points) const
{
    QList<QStringList> lists;
    switch (Kind) {
    case pvCurve:
        for (int i : points) {
            const QString x = Items.value(PointItem(i));
            const QString y = Items.value(PointItem(i) + 1);
            if (!x.isNull() && !y.isNull())
                lists << QStringList{QString::number(i), x, y};
        }
        break;
    case pvAin: {
        QStringList items;
        // The list stops at the first null item; kind "1" becomes "C", and any other value becomes
        // "V".
        for (int i = 0; i < Items.size() && !Items[i].isNull(); ++i)
            items << (i == AinKindItem ? (Items[i] == u'1' ? QStringLiteral("C") : QStringLiteral("V")) : Items[i]);
        lists << items;
        break;
    }
    default:
        lists << Items;
        break;
    }
    return lists;
}

TParamSet TParamSet::FromCommands(const TModCommandList &cmds)
{
    TParamSet set;
    for (int i = 0; i < cmds.Count(); ++i) {
        const TModBaseCommand *cmd = cmds.Command(i);
        // Null commands, maker commands and names already present in any case are skipped, so the
        // first command of a name wins.
        if (!cmd || (cmd->GCode & (1u << cgMaker)) || set.Find(cmd->Name))
            continue;
        TParamValue value = ValueOf(*cmd);
        if (value.Kind == TParamValue::pvOther)
            continue;
        // Count() is the position the value is about to take.
        set.FIndex.insert(value.Name.toLower(), set.Count());
        set.FValues << value;
    }
    return set;
}

TParamSet TParamSet::FromParaLines(const QStringList &lines, const TParamSet *reference)
{
    TParamSet set;
    for (const QString &line : lines)
        set.AddParaLine(line, reference);
    return set;
}

const TParamValue *TParamSet::Find(const QString &name) const
{
    const auto it = FIndex.constFind(name.toLower());
    // The pointer refers into FValues and can move once more values are added.
    return it == FIndex.constEnd() ? nullptr : &FValues[*it];
}

TParamValue *TParamSet::FindOrAdd(const QString &name, TParamValue::TKind kind)
{
    const auto it = FIndex.constFind(name.toLower());
    if (it != FIndex.constEnd()) {
        TParamValue &value = FValues[*it];
        // A change of kind starts with empty items; a name first read as a number and then as a
        // curve loses the number.
        if (value.Kind != kind) {
            value.Kind = kind;
            value.Items.clear();
        }
        return &value;
    }
    FIndex.insert(name.toLower(), Count());
    FValues << TParamValue{name, kind, {}};
    return &FValues.last();
}

void TParamSet::AddParaLine(const QString &line, const TParamSet *reference)
{
    QString name;
    QStringList items;
    // Lines without items are skipped.
    if (!SplitAnswer(line, name, items))
        return;
    const TParamValue *known = reference ? reference->Find(name) : nullptr;
    // The reference's kind wins even when the item count suggests another kind.
    TParamValue::TKind kind = known ? known->Kind : KindOfItems(items);
    const qsizetype colon = name.indexOf(u':');
    int index = 0;
    // With a reference holding curve CC, "CC:5 1200 -300" becomes CC with items 5, 1200, -300.
    // Without a reference, "XY:3 1 2" becomes curve XY, but "XY:3 1 2 3" stays the name "XY:3". A
    // colon at the very start is not taken as a point separator.
    if (!known && colon > 0 && CurvePointIndex(name.mid(colon + 1), index)) {
        // A point line of a curve the reference knows, or without a reference any NAME:i X Y.
        const TParamValue *curve = reference ? reference->Find(name.left(colon)) : nullptr;
        if ((curve && curve->Kind == TParamValue::pvCurve) || (!reference && items.size() == 2)) {
            name = name.left(colon);
            items.prepend(QString::number(index));
            kind = TParamValue::pvCurve;
        }
    }
    TParamValue *value = FindOrAdd(name, kind);
    switch (kind) {
    case TParamValue::pvText:
        // Items are joined with single blanks, so runs of blanks between words shrink to one.
        value->Items = {items.join(u' ')};
        break;
    case TParamValue::pvNumber:
        // A number given as several items is joined without being normalised.
        value->Items = {items.size() == 1 ? NumberItem(items[0]) : items.join(u' ')};
        break;
    case TParamValue::pvAin:
        // There are always four slots; missing ones stay null. "AIN 10 20 30 C" gives 10, 20, 30,
        // 1.
        value->Items.resize(AinItems);
        for (int i = 0; i < AinItems; ++i)
            value->Items[i] = i >= items.size() ? QString()
                              : i == AinKindItem ? AinKindItemOf(items[i])
                                                 : NumberItem(items[i]);
        break;
    case TParamValue::pvCurve:
        // The item list has a fixed size, so point lines fill it one by one. A line without
        // exactly three items, or with an index out of range, changes no point.
        value->Items.resize(2 * TParamValue::CurvePoints);
        if (items.size() == 3 && CurvePointIndex(items[0], index)) {
            value->Items[TParamValue::PointItem(index)] = NumberItem(items[1]);
            value->Items[TParamValue::PointItem(index) + 1] = NumberItem(items[2]);
        }
        break;
    case TParamValue::pvOther:
        // Items of other kinds are kept as read.
        value->Items = items;
        break;
    }
}
