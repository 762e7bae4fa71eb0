#pragma once

#include "ksvmonitorintf.h"
#include "monitorform.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class TBaseProcDataObj;
class TModProcessData;
class TModStatusInfoData;

// The process-data monitor: keeps its own copy of the module's process values, shows them in
// its form as large read-outs and passes the status-bit structure and the status word on to
// whoever draws the status LEDs. It never talks to the module.
class TKSVMonitor : public QObject, public TKSVMonitorIntf {
    Q_OBJECT
public:
    using TStatusInfoStrucInit = std::function<void(TKSVMonitor *Sender, const TModStatusInfoData *StatusStruc)>;
    using TNewStatusInfoAvail = std::function<void(TKSVMonitor *Sender, uint16_t Status)>;

    explicit TKSVMonitor(QObject *Owner = nullptr);
    ~TKSVMonitor() override;

    // The engine's side.
    void AssignProcessData(const TModProcessData *ProcessData) override;
    void AssignStatusInfo(const TModStatusInfoData *StatusInfo) override;
    void UpdateProcessValue(const TASCIIProcDataObj &Sample) override;
    void UpdateStatus(uint16_t LedMask) override;
    // Either kind of sample: a block sets every value, a single value the one at its position.
    void UpdateProcessValue(const TBaseProcDataObj &Sample);

    // The window that hosts the form; null lets the form float as a dialog.
    QWidget *Parent() const { return FParent; }
    void SetParent(QWidget *Parent);
    int VisibleParamCnt() const { return FVisibleParamCnt; }
    void SetVisibleParamCnt(int Count);
    TVisibleParamKind VisibleParamKind() const { return FVisibleParamKind; }
    void SetVisibleParamKind(TVisibleParamKind Kind);
    void ShowMonitor();

    // Null once the form has been destroyed by someone else.
    TMonitorForm *Form() const { return FForm; }
    const TModProcessData &ProcessData() const { return *FProcessData; }

    TStatusInfoStrucInit OnStatusInfoStrucInit;
    TNewStatusInfoAvail OnNewStatusInfo;

private:
    void Rebuild();

    QPointer<TMonitorForm> FForm;
    std::unique_ptr<TModProcessData> FProcessData;
    QPointer<QWidget> FParent;
    int FVisibleParamCnt = 4;
    TVisibleParamKind FVisibleParamKind = vpDefault;
};
