#pragma once

#include "livepass.h"

#include <QJsonObject>
#include <QString>

// The process-data monitor without a window: it keeps what one monitor pass delivered, so
// ksvctl prints each pass as one line.
class TCtlMonitor : public TLivePass {
public:
    void AssignStatusInfo(const TModStatusInfoData *statusInfo) override;
    // The module has digital inputs that the PC can read (remote control).
    void SetInputsShown(bool shown) { FInputsShown = shown; }

    // "NAME=VALUE UNIT" for every process value ("NAME=? UNIT" when it gave none this pass),
    // then "status=0x...." when the module has status bits and "inputs=0x.." when it has
    // inputs; "?" for what did not arrive.
    QString PassText() const;
    // The same as {"values": [{"name", "value", "unit", "raw"}], "status", "inputs"}: value and
    // raw null for what did not arrive, "status" and "inputs" only where PassText shows them.
    QJsonObject PassObject() const;

private:
    bool FStatusShown = false;
    bool FInputsShown = false;
};
