#pragma once

#include "simoptions.h"

#include <QString>

#include <memory>

class TModuleSimulator;

// The port entry "Simulated module": a simulated module on a pseudo-terminal inside this
// process. It starts when its device path is first asked for and serves until the program
// ends, so the module keeps its values across disconnects like a powered module does.
class TSimulatedPort {
public:
    TSimulatedPort();
    ~TSimulatedPort();
    TSimulatedPort(const TSimulatedPort &) = delete;
    TSimulatedPort &operator=(const TSimulatedPort &) = delete;

    // The selector's entry text.
    static QString EntryText();

    // The module to play; takes effect at the next start (the default is the demo module at
    // 9600 bit/s with wire-time pacing).
    void SetOptions(const TSimOptions &Options);
    const TSimOptions &Options() const { return FOptions; }

    // The pseudo-terminal to open; starts the module if it does not run.
    // Throws std::runtime_error when the pseudo-terminal cannot be made.
    QString DevicePath();
    bool Running() const;
    void Stop();

    // The running module, for tests and diagnostics; null before the start.
    TModuleSimulator *Simulator() const { return FSimulator.get(); }

private:
    TSimOptions FOptions;
    std::unique_ptr<TModuleSimulator> FSimulator;
    QString FDevicePath;
};
