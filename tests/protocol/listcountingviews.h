#pragma once

#include "asciiprocdataobj.h"
#include "ksvmonitorintf.h"
#include "ksvscopeintf.h"
#include "modprocessdata.h"
#include "modstatusinfodata.h"

#include <QString>

#include <array>

// A monitor and a scope that remember how many entries of the engine's lists they were last
// given (-1: none yet), for tests of what the views see when the lists are replaced.
class TListCountingMonitor : public TKSVMonitorIntf {
public:
    void AssignProcessData(const TModProcessData *processData) override { ProcessValues = processData->Count(); }
    void AssignStatusInfo(const TModStatusInfoData *statusInfo) override { StatusBits = statusInfo->Count(); }
    void UpdateProcessValue(const TASCIIProcDataObj &) override {}
    void UpdateStatus(uint16_t) override {}
    int ProcessValues = -1;
    int StatusBits = -1;
};

class TListCountingScope : public TKSVScopeIntf {
public:
    void SetEnabled(bool) override {}
    void AssignProcessData(const TModProcessData *processData) override { Channels = processData->Count(); }
    void AddChannelSamples(const std::array<const TASCIIProcDataObj *, 4> &) override {}
    int DataSampleRate() const override { return 100; }
    QString Signal(int) const override { return {}; }
    int Channels = -1;
};
