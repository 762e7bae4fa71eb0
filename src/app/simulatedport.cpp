/*
 * Owns at most one module simulator, made the first time its device path is asked for. The path
 * stays cached while that simulator runs. Stop, which the destructor also calls, stops the
 * simulator and drops both the simulator and the path.
 */
#include "simulatedport.h"

#include "modulesimulator.h"

TSimulatedPort::TSimulatedPort() = default;

TSimulatedPort::~TSimulatedPort()
{
    Stop();
}

QString TSimulatedPort::EntryText()
{
    return QStringLiteral("Simulated module");
}

void TSimulatedPort::SetOptions(const TSimOptions &Options)
{
    FOptions = Options;
}

QString TSimulatedPort::DevicePath()
{
    if (!Running()) {
        auto simulator = std::make_unique<TModuleSimulator>(FOptions);
        FDevicePath = simulator->Start();
        // The simulator is kept only after Start has returned. A start that throws therefore
        // leaves the previous state untouched.
        FSimulator = std::move(simulator);
    }
    return FDevicePath;
}

bool TSimulatedPort::Running() const
{
    return FSimulator && FSimulator->Running();
}

void TSimulatedPort::Stop()
{
    if (FSimulator)
        FSimulator->Stop();
    FSimulator.reset();
    FDevicePath.clear();
}
