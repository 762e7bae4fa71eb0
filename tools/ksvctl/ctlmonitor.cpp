/*
 * Renders what one monitor pass delivered, taken from the TLivePass base, either as one text line
 * or as one JSON object. AssignStatusInfo decides once whether a status field appears, and
 * SetInputsShown does the same for the inputs. Both renderings then follow those two flags, so the
 * text and JSON forms always show the same fields.
 */
#include "ctlmonitor.h"

#include "modproccommand.h"
#include "modstatusinfodata.h"

#include <QJsonArray>
#include <QStringList>

namespace {

// Zero-padded hex of the given width; a status of 5 with 4 digits gives "0x0005". An empty
// optional gives "?".
template <typename T>
QString HexOrUnknown(const std::optional<T> &value, int digits)
{
    return value ? QStringLiteral("0x%1").arg(unsigned(*value), digits, 16, QLatin1Char('0')) : QStringLiteral("?");
}

// An empty optional becomes JSON null; a set one becomes an int.
template <typename T>
QJsonValue NumberOrNull(const std::optional<T> &value)
{
    return value ? QJsonValue(int(*value)) : QJsonValue();
}

} // namespace

// Status is shown only when status info exists and has at least one entry; a null pointer or an
// empty list hides it.
void TCtlMonitor::AssignStatusInfo(const TModStatusInfoData *statusInfo)
{
    FStatusShown = statusInfo && statusInfo->Count() > 0;
}

QString TCtlMonitor::PassText() const
{
    QStringList items;
    for (int i = 0; i < ProcessData().Count(); ++i) {
        const TModProcCommand *proc = ProcessData().ProcCommand(i);
        if (!proc)
            continue;
        // Process values without a command object are skipped entirely, while ones that did not
        // arrive this pass print "?".
        const QString value = Received(i) ? proc->ValueText() : QStringLiteral("?");
        // trimmed drops the trailing space when the unit is empty, so "N=12 " becomes "N=12".
        items << (proc->Name + QLatin1Char('=') + value + QLatin1Char(' ') + proc->PhysUnit).trimmed();
    }
    if (FStatusShown)
        items << "status=" + HexOrUnknown(StatusMask(), 4);
    if (FInputsShown)
        items << "inputs=" + HexOrUnknown(Inputs(), 2);
    return items.join(QLatin1Char(' '));
}

QJsonObject TCtlMonitor::PassObject() const
{
    QJsonArray values;
    for (int i = 0; i < ProcessData().Count(); ++i) {
        const TModProcCommand *proc = ProcessData().ProcCommand(i);
        if (!proc)
            continue;
        const bool received = Received(i);
        // The physical value is the raw one over the module's factor; a factor of 0 gives none.
        const bool scaled = received && proc->CompFactor != 0;
        // For example, raw 1234 with factor 10 gives 123.4. "raw" is filled whenever the value
        // arrived, even when the factor is 0.
        values.append(QJsonObject{{"name", proc->Name},
                                  {"value", scaled ? QJsonValue(double(proc->RawValue) / proc->CompFactor) : QJsonValue()},
                                  {"unit", proc->PhysUnit},
                                  {"raw", received ? QJsonValue(proc->RawValue) : QJsonValue()}});
    }
    QJsonObject pass{{"values", values}};
    // The key is omitted, not set to null, when the field is not shown. Null means the field is
    // shown but did not arrive.
    if (FStatusShown)
        pass.insert("status", NumberOrNull(StatusMask()));
    if (FInputsShown)
        pass.insert("inputs", NumberOrNull(Inputs()));
    return pass;
}
