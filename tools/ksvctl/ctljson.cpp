/*
 * Turns module, parameter and comparison data into Qt JSON objects and writes each document as one
 * compact line. Module reads identity and link rate from the engine. Parameter picks the value
 * shape by the command's concrete class: a text, a number, the points of a curve, or the
 * a/b/c/input of an analogue input. Diff works from a finished comparison and uses the two
 * parameter sets only to fetch the values of entries that are not equal. Value and Number map the
 * string items of a set value onto the same shapes as Parameter, with numeric text becoming JSON
 * numbers.
 */
#include "ctljson.h"

#include "ksvmodcommprot.h"
#include "modainparacmd.h"
#include "modccparacmd.h"
#include "modid.h"
#include "modnumparacmd.h"
#include "modtext.h"
#include "modtextparacmd.h"
#include "paramset.h"
#include "paramsetcompare.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The first dynamic_cast that succeeds decides the kind. A command of none of the four classes is
// "command" when its type is CodeNoPara and "other" otherwise.
QString KindOf(const TModCtrlCommand &cmd)
{
    if (dynamic_cast<const TModTextParaCmd *>(&cmd))
        return QStringLiteral("text");
    if (dynamic_cast<const TModNumParaCmd *>(&cmd))
        return QStringLiteral("number");
    if (dynamic_cast<const TModCCParaCmd *>(&cmd))
        return QStringLiteral("curve");
    if (dynamic_cast<const TModAinParaCmd *>(&cmd))
        return QStringLiteral("analogInput");
    return cmd.CmdType() == CodeNoPara ? QStringLiteral("command") : QStringLiteral("other");
}

// Maps the analogue input selector to a word: 0 gives "voltage" and 1 gives "current". Any other
// value stays a plain number, so 2 gives 2.
QJsonValue InputKind(int x)
{
    if (x == 0)
        return QStringLiteral("voltage");
    if (x == 1)
        return QStringLiteral("current");
    return x;
}

// One curve point as {"index", "x", "y"}. Parameter and Value share it, so a live curve and a
// stored curve have the same layout.
QJsonObject Point(int index, const QJsonValue &x, const QJsonValue &y)
{
    return {{QStringLiteral("index"), index}, {QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

// dsEqual breaks out of the switch and falls through to "equal". Diff skips equal entries, so in
// practice Diff never emits that word.
QString StateName(TParamDiff::TState state)
{
    switch (state) {
    case TParamDiff::dsDifferent:
        return QStringLiteral("different");
    case TParamDiff::dsOnlyFirst:
        return QStringLiteral("onlyFirst");
    case TParamDiff::dsOnlySecond:
        return QStringLiteral("onlySecond");
    case TParamDiff::dsEqual:
        break;
    }
    return QStringLiteral("equal");
}

} // namespace

// ParseModId fills the module type from the id. The firmware and serial come from their own
// helpers on the same id.
QJsonObject TCtlJson::Module(const TKSVModCommProt &Engine, bool Offline)
{
    const QString id = Engine.ModId();
    QString type;
    ParseModId(id, type);
    // Turns an empty part of the id into JSON null instead of "". "rate" is also null offline or
    // on a fixed-rate link, where the engine's BaudRate index into ModBaudrates does not describe
    // the line.
    const auto orNull = [](const QString &text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); };
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), orNull(type)},
            {QStringLiteral("firmware"), orNull(ModIdFirmware(id))},
            {QStringLiteral("serial"), orNull(ModIdSerial(id))},
            {QStringLiteral("rate"), Offline || Engine.FixedRateLink() ? QJsonValue()
                                                                        : QJsonValue(ModBaudrates[Engine.BaudRate()])}};
}

// AType 1 means writable only, 2 readable only and 3 both. Groups come from splitting GroupNames
// on ", " with empty parts dropped, so an empty group text gives [].
QJsonObject TCtlJson::Parameter(const TModCtrlCommand &Cmd)
{
    QJsonObject o{{QStringLiteral("name"), Cmd.Name},
                  {QStringLiteral("kind"), KindOf(Cmd)},
                  {QStringLiteral("readable"), Cmd.AType == 2 || Cmd.AType == 3},
                  {QStringLiteral("writable"), Cmd.AType == 1 || Cmd.AType == 3},
                  {QStringLiteral("help"), Cmd.Help},
                  {QStringLiteral("groups"), QJsonArray::fromStringList(Cmd.GroupNames().split(
                                                 QStringLiteral(", "), Qt::SkipEmptyParts))}};
    // Adds Cmd.Min and Cmd.Max. Only the number, curve and analogue input branches call it; the
    // text branch carries "choices" instead.
    const auto limits = [&] {
        o.insert(QStringLiteral("min"), Cmd.Min);
        o.insert(QStringLiteral("max"), Cmd.Max);
    };
    // The order of the casts matches KindOf, so "kind" and the shape of "value" always agree.
    if (auto *text = dynamic_cast<const TModTextParaCmd *>(&Cmd)) {
        o.insert(QStringLiteral("value"), text->Txt());
        o.insert(QStringLiteral("choices"), QJsonArray::fromStringList(text->VList));
    } else if (auto *number = dynamic_cast<const TModNumParaCmd *>(&Cmd)) {
        o.insert(QStringLiteral("value"), number->Val);
        // Values of type 21 and 22 are held in hundredths.
        o.insert(QStringLiteral("decimals"), Cmd.VType == 21 || Cmd.VType == 22 ? 2 : 0);
        limits();
    } else if (auto *curve = dynamic_cast<const TModCCParaCmd *>(&Cmd)) {
        QJsonArray points;
        // One entry per index from MinPoint to MaxPoint inclusive, in ascending order.
        for (int i = TModCCParaCmd::MinPoint; i <= TModCCParaCmd::MaxPoint; ++i)
            points.append(Point(i, curve->GetPoint(i).X, curve->GetPoint(i).Y));
        o.insert(QStringLiteral("value"), points);
        limits();
    } else if (auto *ain = dynamic_cast<const TModAinParaCmd *>(&Cmd)) {
        // The raw A, B and C values go out unchanged; only the input selector X is turned into a
        // word by InputKind.
        o.insert(QStringLiteral("value"), QJsonObject{{QStringLiteral("a"), ain->A},
                                                      {QStringLiteral("b"), ain->B},
                                                      {QStringLiteral("c"), ain->C},
                                                      {QStringLiteral("input"), InputKind(ain->X)}});
        limits();
    } else {
        // Commands without a value, and unknown kinds, still carry a "value" key set to null, so
        // every parameter object has the same keys.
        o.insert(QStringLiteral("value"), QJsonValue());
    }
    return o;
}

// Text that TryStrToInt32 accepts becomes a JSON number; for example "-200" gives -200. A null
// string gives null, and any other text, including "", stays a string.
QJsonValue TCtlJson::Number(const QString &Item)
{
    int32_t value = 0;
    if (TryStrToInt32(Item, value))
        return value;
    return Item.isNull() ? QJsonValue() : QJsonValue(Item);
}

// A value of a parameter set as the parameter's JSON value; null for a side that lacks it.
QJsonValue TCtlJson::Value(const TParamValue *V)
{
    if (!V)
        return {};
    switch (V->Kind) {
    case TParamValue::pvText:
        // QStringList::value returns an empty default string when the item is missing, so a short
        // item list never indexes out of range.
        return V->Items.value(0);
    case TParamValue::pvNumber:
        return Number(V->Items.value(0));
    case TParamValue::pvAin: {
        // Item 3 is the input kind. It is mapped to a word only when Number turned it into a
        // number; text such as "V" passes through as it is.
        const QJsonValue kind = Number(V->Items.value(3));
        return QJsonObject{{QStringLiteral("a"), Number(V->Items.value(0))},
                           {QStringLiteral("b"), Number(V->Items.value(1))},
                           {QStringLiteral("c"), Number(V->Items.value(2))},
                           {QStringLiteral("input"), kind.isDouble() ? InputKind(kind.toInt()) : kind}};
    }
    case TParamValue::pvCurve: {
        QJsonArray points;
        // Each point takes two items, X at PointItem(i) and Y at the next item. Missing items come
        // out as null through Number.
        for (int i = TModCCParaCmd::MinPoint; i <= TModCCParaCmd::MaxPoint; ++i)
            points.append(Point(i, Number(V->Items.value(TParamValue::PointItem(i))),
                                Number(V->Items.value(TParamValue::PointItem(i) + 1))));
        return points;
    }
    case TParamValue::pvOther:
        break;
    }
    // pvOther, and any kind the switch does not list, is sent as the value's own text.
    return V->Text();
}

QJsonObject TCtlJson::Diff(const TParamSetCompare &Result, const TParamSet &First, const TParamSet &Second,
                           const QString &FirstSide, const QString &SecondSide)
{
    QJsonArray differences;
    // Entries keep the order that Result.Entries gives them.
    for (const TParamDiff &entry : Result.Entries()) {
        // Equal entries are left out, so "differences" is empty exactly when nothing differs.
        if (entry.State == TParamDiff::dsEqual)
            continue;
        const TParamValue *first = First.Find(entry.Name);
        const TParamValue *second = Second.Find(entry.Name);
        QJsonObject o{{QStringLiteral("name"), entry.Name}, {QStringLiteral("state"), StateName(entry.State)}};
        // An entry with a point list is a curve. Only its differing indexes are listed, so a curve
        // that differs in one point gives one element rather than every point.
        if (entry.Points.isEmpty()) {
            o.insert(QStringLiteral("first"), Value(first));
            o.insert(QStringLiteral("second"), Value(second));
        } else {
            // A curve: only the points that differ, each with both sides.
            QJsonArray points;
            for (int index : entry.Points) {
                const int item = TParamValue::PointItem(index);
                // Reads X and Y for the current index from one side. A missing item becomes null
                // through Number.
                const auto side = [&](const TParamValue *v) {
                    return QJsonObject{{QStringLiteral("x"), Number(v->Items.value(item))},
                                       {QStringLiteral("y"), Number(v->Items.value(item + 1))}};
                };
                points.append(QJsonObject{{QStringLiteral("index"), index},
                                          {QStringLiteral("first"), side(first)},
                                          {QStringLiteral("second"), side(second)}});
            }
            o.insert(QStringLiteral("points"), points);
        }
        differences.append(o);
    }
    // "equal" and "summary" come from the comparison itself; the two side labels are passed
    // through unchanged.
    return {{QStringLiteral("first"), FirstSide},
            {QStringLiteral("second"), SecondSide},
            {QStringLiteral("equal"), Result.Equal()},
            {QStringLiteral("summary"), Result.Summary(FirstSide, SecondSide)},
            {QStringLiteral("differences"), differences}};
}

// Compact output has no newlines inside it, so the appended '\n' makes every document exactly one
// line; monitor relies on this to print one object per pass.
QByteArray TCtlJson::Line(const QJsonObject &Document)
{
    return QJsonDocument(Document).toJson(QJsonDocument::Compact) + '\n';
}
