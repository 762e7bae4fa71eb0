#pragma once

#include "ksvcommtypes.h"
#include "simoptions.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TKSVModCommProt;

// The module of the live-data benchmarks: ten process values and eight status bits, no remote
// control, so a monitor pass is ten values plus the status word. The simulator plays it from
// description files in a temporary folder, in this process or as ksvsim.
class TBenchModule {
public:
    TBenchModule();

    // Wire-time pacing unless KSVBENCH_NO_PACING is set.
    static bool Pacing();
    TSimOptions Options(int rate) const;
    QStringList SimulatorArguments(int rate) const;
    QStringList ProcessNames() const;

    // Connects at the given rate without a search; false when the port does not open.
    static bool ConnectAt(TKSVModCommProt &engine, const QString &port, TModBaudrate rate);
    // Connects as above and identifies; false when either fails.
    static bool Identify(TKSVModCommProt &engine, const QString &port, TModBaudrate rate);

private:
    QTemporaryDir FDir;
    QString FRddFile;
    QString FValuesFile;
};
