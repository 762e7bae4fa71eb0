/*
 * Keeps its own copy of a module's process data and records, entry by entry, which values the
 * current live pass has received.
 */
#include "livepass.h"

#include "asciiprocdataobj.h"

#include <algorithm>

void TLivePass::AssignProcessData(const TModProcessData *processData)
{
    if (processData)
        processData->CopyTo(FProcessData);
    else
        FProcessData.Clear();
    // A pass begins after every assignment, so the received flags match the new entry count.
    BeginPass();
}

void TLivePass::BeginPass()
{
    FReceived.assign(size_t(FProcessData.Count()), false);
    FStatusMask.reset();
    FInputs.reset();
}

void TLivePass::UpdateProcessValue(const TASCIIProcDataObj &sample)
{
    TModProcCommand *proc = FProcessData.ProcCommand(sample.ProcIndex);
    // A sample whose index gives no command is ignored and marks nothing as received.
    if (!proc)
        return;
    proc->RawValue = sample.Value;
    FReceived[size_t(sample.ProcIndex)] = true;
}

int TLivePass::ReceivedCount() const
{
    return int(std::count(FReceived.begin(), FReceived.end(), true));
}
