#pragma once

#include "ksvmonitorintf.h"
#include "modprocessdata.h"

#include <optional>
#include <vector>

// What one monitor pass delivered: the process values that answered, the status LEDs and the
// digital inputs. The commissioning report keeps one pass; ksvctl monitor prints each.
class TLivePass : public TKSVMonitorIntf {
public:
    void AssignProcessData(const TModProcessData *processData) override;
    void AssignStatusInfo(const TModStatusInfoData *) override {}
    void UpdateProcessValue(const TASCIIProcDataObj &sample) override;
    void UpdateStatus(uint16_t ledMask) override { FStatusMask = ledMask; }
    void UpdateInputs(uint8_t state) { FInputs = state; }
    // Forgets what the previous pass delivered.
    void BeginPass();

    const TModProcessData &ProcessData() const { return FProcessData; }
    bool Received(int index) const { return index >= 0 && size_t(index) < FReceived.size() && FReceived[size_t(index)]; }
    int ReceivedCount() const;
    std::optional<uint16_t> StatusMask() const { return FStatusMask; }
    std::optional<uint8_t> Inputs() const { return FInputs; }

private:
    TModProcessData FProcessData;
    std::vector<bool> FReceived;
    std::optional<uint16_t> FStatusMask;
    std::optional<uint8_t> FInputs;
};
