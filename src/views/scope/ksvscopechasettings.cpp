/*
 * Each setter stores a new value and reports only a real change: colour, scale and offset go
 * through Changed to OnChange, the signal name to OnSignalChange.
 */
#include "ksvscopechasettings.h"

TKSVSCopeChaSettings::TKSVSCopeChaSettings(int ChannelIndex) : FChannelIndex(ChannelIndex) {}

void TKSVSCopeChaSettings::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TKSVSCopeChaSettings::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TKSVSCopeChaSettings::SetYScalePerDiv(int Value)
{
    if (Value == FYScalePerDiv)
        return;
    FYScalePerDiv = Value;
    Changed();
}

void TKSVSCopeChaSettings::SetYZeroOffset(int Value)
{
    if (Value == FYZeroOffset)
        return;
    FYZeroOffset = Value;
    Changed();
}

QString TKSVSCopeChaSettings::Signal() const
{
    std::lock_guard lock(FSignalLock);
    return FSignal;
}

void TKSVSCopeChaSettings::SetSignal(const QString &Value)
{
    {
        std::lock_guard lock(FSignalLock);
        if (Value == FSignal)
            return;
        FSignal = Value;
    }
    // The lock is already released here, so an OnSignalChange handler can call Signal without
    // blocking on the same mutex.
    if (OnSignalChange)
        OnSignalChange(this);
}
