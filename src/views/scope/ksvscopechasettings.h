#pragma once

#include "colorvalue.h"

#include <QString>

#include <functional>
#include <mutex>

// The settings of one scope channel as the window sets them. Colour, scale and offset report
// through OnChange, the shown signal through OnSignalChange; setting the current value reports
// nothing. The signal is also read on the sampling thread, so it has a lock of its own.
class TKSVSCopeChaSettings {
public:
    using TNotify = std::function<void(TKSVSCopeChaSettings *Settings)>;

    explicit TKSVSCopeChaSettings(int ChannelIndex);

    QString Name() const { return QStringLiteral("Cha. %1").arg(FChannelIndex); }
    int ChannelIndex() const { return FChannelIndex; }

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int YScalePerDiv() const { return FYScalePerDiv; }
    void SetYScalePerDiv(int Value);
    int YZeroOffset() const { return FYZeroOffset; }
    void SetYZeroOffset(int Value);
    QString Signal() const;
    void SetSignal(const QString &Value);

    TNotify OnChange;
    TNotify OnSignalChange;

private:
    void Changed();

    const int FChannelIndex;
    TColor FColor = 0;
    int FYScalePerDiv = 20;
    int FYZeroOffset = 100;
    mutable std::mutex FSignalLock;
    QString FSignal;
};
