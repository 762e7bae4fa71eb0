#pragma once

#include "ksvmonitorintf.h"

#include <atomic>

// A monitor that only counts what a pass delivers.
class TBenchMonitor : public TKSVMonitorIntf {
public:
    void AssignProcessData(const TModProcessData *) override {}
    void AssignStatusInfo(const TModStatusInfoData *) override {}
    void UpdateProcessValue(const TASCIIProcDataObj &) override { ++Values; }
    void UpdateStatus(uint16_t) override { ++StatusWords; }

    std::atomic<int> Values{0};
    std::atomic<int> StatusWords{0};
};
