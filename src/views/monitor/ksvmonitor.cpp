/*
 * Keeps the monitor's own TModProcessData, filled by AssignProcessData and updated in place by
 * samples. The form's rows are rebuilt when the data, count or kind changes, and only refreshed
 * when values change. The form is held through a QPointer, so every use checks it first, and the
 * destructor deletes it if it is still alive. The status calls only forward to their callbacks
 * when those are set.
 */
#include "ksvmonitor.h"

#include "asciiprocdataobj.h"
#include "binprocdataobj.h"
#include "modproccommand.h"
#include "modprocessdata.h"

#include <QApplication>
#include <QVBoxLayout>

// The form is created without a parent and stays top-level until SetParent places it.
TKSVMonitor::TKSVMonitor(QObject *Owner)
    : QObject(Owner),
      FForm(new TMonitorForm),
      FProcessData(std::make_unique<TModProcessData>())
{
    setObjectName(QStringLiteral("KSVMonitor"));
}

TKSVMonitor::~TKSVMonitor()
{
    // data() is null once the form was destroyed elsewhere, and deleting null does nothing.
    delete FForm.data();
}

void TKSVMonitor::AssignProcessData(const TModProcessData *ProcessData)
{
    if (!ProcessData)
        return;
    // A null argument keeps the previous data. Otherwise the values pass into FProcessData through
    // CopyTo, and the rows are rebuilt.
    ProcessData->CopyTo(*FProcessData);
    Rebuild();
}

void TKSVMonitor::AssignStatusInfo(const TModStatusInfoData *StatusInfo)
{
    if (StatusInfo && OnStatusInfoStrucInit)
        OnStatusInfoStrucInit(this, StatusInfo);
}

void TKSVMonitor::UpdateProcessValue(const TASCIIProcDataObj &Sample)
{
    // The cast routes ASCII samples through the same dispatch that handles blocks.
    UpdateProcessValue(static_cast<const TBaseProcDataObj &>(Sample));
}

void TKSVMonitor::UpdateProcessValue(const TBaseProcDataObj &Sample)
{
    // A block gives each command its value by position, from 0 to Count-1. A single sample sets
    // only the command at ProcIndex, and an index without a command is skipped. Any other sample
    // type changes nothing, but the rows are still refreshed.
    if (const auto *block = dynamic_cast<const TBINProcDataObj *>(&Sample)) {
        for (int i = 0; i < FProcessData->Count(); ++i)
            if (TModProcCommand *command = FProcessData->ProcCommand(i))
                command->RawValue = block->GetValue(i);
    } else if (const auto *single = dynamic_cast<const TASCIIProcDataObj *>(&Sample)) {
        if (TModProcCommand *command = FProcessData->ProcCommand(single->ProcIndex))
            command->RawValue = single->Value;
    }
    if (FForm)
        FForm->RefreshRows();
}

void TKSVMonitor::UpdateStatus(uint16_t LedMask)
{
    if (OnNewStatusInfo)
        OnNewStatusInfo(this, LedMask);
}

void TKSVMonitor::SetParent(QWidget *Parent)
{
    FParent = Parent;
    if (!FForm)
        return;
    if (Parent) {
        FForm->setParent(Parent, Qt::Widget);
        // A parent without a layout gets a margin-less vertical one; otherwise the form is
        // appended to the existing layout.
        if (!Parent->layout()) {
            auto *layout = new QVBoxLayout(Parent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        Parent->layout()->addWidget(FForm);
    } else {
        // Changing the parent hides the widget, so ShowMonitor must be called again to bring it
        // back.
        FForm->setParent(nullptr, Qt::Dialog);
    }
}

void TKSVMonitor::SetVisibleParamCnt(int Count)
{
    // An unchanged value skips the costly rebuild.
    if (Count == FVisibleParamCnt)
        return;
    FVisibleParamCnt = Count;
    Rebuild();
}

void TKSVMonitor::SetVisibleParamKind(TVisibleParamKind Kind)
{
    if (Kind == FVisibleParamKind)
        return;
    FVisibleParamKind = Kind;
    Rebuild();
}

// Embedded, the form blends into its panel; floating, it comes up centred on the main window
// with its OK bar.
void TKSVMonitor::ShowMonitor()
{
    if (!FForm)
        return;
    if (FForm->parentWidget()) {
        FForm->setAutoFillBackground(false);
        FForm->Panel2()->hide();
    } else if (const QWidget *main = QApplication::activeWindow()) {
        // The form is centred over the active window if there is one; otherwise it keeps its
        // position.
        FForm->move(main->geometry().center() - FForm->rect().center());
    }
    FForm->show();
}

void TKSVMonitor::Rebuild()
{
    if (FForm)
        FForm->RebuildRows(FProcessData.get(), FVisibleParamKind, FVisibleParamCnt);
}
