/*
 * Writes a simulated module's description file and values file into a temporary folder when
 * constructed, then hands their paths either to the in-process simulator through Options or to a
 * separate simulator process through SimulatorArguments. The files last as long as the object,
 * since the QTemporaryDir member owns the folder. ConnectAt opens a port at one fixed rate, and
 * Identify builds on it.
 */
#include "benchmodule.h"

#include "ksvmodcommprot.h"

#include <QFile>

namespace {

struct TProcessValue {
    const char *Name;
    const char *Unit;
    int CompFactor;
    int Value;
};

const TProcessValue ProcessValues[] = {
    {"W", "%", 100, 5012},   {"X", "%", 100, 4987},    {"E", "%", 100, 25},     {"U", "%", 100, 310},
    {"IA", "mA", 1, 1210},   {"IB", "mA", 1, 40},      {"PA", "bar", 10, 1503}, {"PB", "bar", 10, 212},
    {"TEMP", "degC", 10, 455}, {"UB", "V", 100, 2403},
};

const char *const StatusBits[] = {"READY", "ENABLE", "RAMP", "ERR_W", "ERR_X", "CABLE", "TEMP", "POWER"};

// A file that cannot be opened is left unwritten, and no error is returned.
void Write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

} // namespace

// FDir is declared before both path members, so it already exists when the initializer list calls
// its filePath.
TBenchModule::TBenchModule()
    : FRddFile(FDir.filePath("bench10.rdd")), FValuesFile(FDir.filePath("bench10.values"))
{
    // The description starts with the GAIN entry, and the values file starts with its value.
    QByteArray rdd = "3\\2\\GAIN\\\\Gain\\1\\0\\1000\\4\n";
    QByteArray values = "GAIN 10\n";
    for (const TProcessValue &p : ProcessValues) {
        // Each process value gives one description line with its name, unit and CompFactor, plus
        // one values line; for example, W becomes "W 5012".
        rdd += QStringLiteral("2\\0\\%1\\%2\\Process value\\1\\0\\%3\\4\n").arg(p.Name, p.Unit).arg(p.CompFactor).toLatin1();
        values += QStringLiteral("%1 %2\n").arg(p.Name).arg(p.Value).toLatin1();
    }
    int index = 0;
    // Status bits are numbered in array order, READY as 0 through POWER as 7.
    for (const char *bit : StatusBits)
        rdd += QStringLiteral("2\\10\\ST:%1\\\\Status\\1\\%2\\9\\4\n").arg(bit).arg(index++).toLatin1();
    values += "ST:READY 135\n";
    Write(FRddFile, rdd);
    Write(FValuesFile, values);
}

// The variable is read on every call, so Options and SimulatorArguments follow its current state.
bool TBenchModule::Pacing()
{
    return qEnvironmentVariableIsEmpty("KSVBENCH_NO_PACING");
}

TSimOptions TBenchModule::Options(int rate) const
{
    TSimOptions options;
    options.BaudRate = rate;
    options.Pacing = Pacing();
    options.Remote = false;
    options.RddFile = FRddFile;
    options.ValuesFile = FValuesFile;
    return options;
}

QStringList TBenchModule::SimulatorArguments(int rate) const
{
    // --no-remote mirrors Remote = false in Options.
    QStringList args{"--baud", QString::number(rate), "--no-remote", "--rdd", FRddFile, "--values", FValuesFile};
    if (!Pacing())
        args << "--no-pacing";
    return args;
}

QStringList TBenchModule::ProcessNames() const
{
    QStringList names;
    for (const TProcessValue &p : ProcessValues)
        names << p.Name;
    return names;
}

// Auto-baud detection is turned off and the rate fixed before Connect, so no baud search happens.
bool TBenchModule::ConnectAt(TKSVModCommProt &engine, const QString &port, TModBaudrate rate)
{
    engine.SetPortName(port);
    engine.SetAutoBaudDetection(false);
    engine.SetFixBaudrate(rate);
    engine.SetBaudRate(rate);
    return engine.Connect();
}

bool TBenchModule::Identify(TKSVModCommProt &engine, const QString &port, TModBaudrate rate)
{
    QString modId;
    // The identify step runs only when the connection succeeds, and the module id is thrown away.
    return ConnectAt(engine, port, rate) && engine.Identify(modId);
}
