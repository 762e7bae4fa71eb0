/*
 * Stands in for a scope: each channel reports the signal name given for it, and the samples
 * delivered are counted, so a pass can check that four arrived.
 */
#pragma once

#include "ksvscopeintf.h"

#include <QStringList>

#include <atomic>

// A scope that shows four given signals and counts the samples it receives.
class TBenchScope : public TKSVScopeIntf {
public:
    explicit TBenchScope(const QStringList &signalNames) : FSignals(signalNames) {}

    void SetEnabled(bool) override {}
    void AssignProcessData(const TModProcessData *) override {}
    void AddChannelSamples(const std::array<const TASCIIProcDataObj *, 4> &samples) override
    {
        // Null channels add nothing, so a call with four non-null samples adds 4.
        for (const TASCIIProcDataObj *sample : samples)
            Samples += sample != nullptr;
    }
    int DataSampleRate() const override { return 10; }
    QString Signal(int channel) const override { return FSignals.value(channel); }

    std::atomic<int> Samples{0};

private:
    QStringList FSignals;
};
