// The live commands of TKsvCtl: monitor polling, remote control and the firmware update.
#include "ksvctl.h"

#include "cmdtables.h"
#include "comport.h"
#include "ksvmodcommprot.h"
#include "modremotectrlcmd.h"
#include "modremotectrlcommandlist.h"
#include "modtext.h"
#include "osthreadtimer_sl.h"
#include "srecordfile.h"

#include <QEventLoop>
#include <QTime>

#include <cstdio>
#include <unistd.h>

namespace {

// These limits bound PIN for "remote set". The pin is also used to index RemotePinNames when a pin
// has no command.
constexpr int MinPin = 1;
constexpr int MaxPin = 5;

// Base 0 lets toInt accept prefixes. For example, "0x1F" gives 31 and "017" gives 15, while "256"
// and "-1" are rejected. value is written only on success.
bool ParseByte(const QString &text, uint8_t &value)
{
    bool ok = false;
    const int number = text.toInt(&ok, 0); // 0x.. hexadecimal, 0.. octal, else decimal
    if (!ok || number < 0 || number > 255)
        return false;
    value = uint8_t(number);
    return true;
}

} // namespace

// The line is flushed at once, so every status or pass line reaches a pipe as soon as it is
// printed.
void TKsvCtl::Status(const QString &text)
{
    Out() << text << '\n';
    FOut.flush();
}

// --- monitor --------------------------------------------------------------------------------

int TKsvCtl::RunMonitor()
{
    FEngine->SetMonitor(&FMonitor);
    if (!Identify())
        return FFailCode;
    // The inputs column is shown only when the module supports remote control, which is also when
    // the digital input callback below can deliver states.
    FMonitor.SetInputsShown(FEngine->RemoteCtrlSupported());
    FEngine->OnDigitalInputStateInfo = [this](TKSVModCommProt *, uint8_t state) { FMonitor.UpdateInputs(state); };
    return RunMonitorPasses();
}

// The engine's own timer times the passes; each runs at once (nothing here waits for the event
// loop) and is printed.
int TKsvCtl::RunMonitorPasses()
{
    // The engine's timer handler is saved and replaced by one that polls and prints each pass. It
    // is put back after the loop ends. That restore is also what makes capturing loop and passes
    // by reference valid, since no pass can run after this function returns.
    TosThreadTimer_SL *timer = FEngine->Timer();
    const TosBaseTimerThread::TTimerEvent enginePass = timer->OnTimer;
    QEventLoop loop;
    int passes = 0;
    timer->OnTimer = [&](TosBaseTimerThread *) {
        FMonitor.BeginPass();
        const QTime start = QTime::currentTime();
        FEngine->PollMonitor();
        ++passes;
        // A stop reported by the engine ends the loop with ecModule. That pass is not printed.
        if (FEngine->PollStopReason() == 1) {
            Fail(ecModule, QStringLiteral("no process value of the module on %1 answered in pass %2; polling stopped")
                               .arg(Where())
                               .arg(passes));
            loop.exit(ecModule);
            return;
        }
        // The time printed is when the pass started, not when it finished.
        const QString time = start.toString(QStringLiteral("hh:mm:ss.zzz"));
        if (FOptions.Json) {
            QJsonObject pass = FMonitor.PassObject();
            pass.insert("pass", passes);
            pass.insert("time", time);
            PrintJson(pass);
        } else {
            Status(time + QLatin1Char(' ') + FMonitor.PassText());
        }
        // This is checked after each print. A closed reader, such as "| head -1", ends monitoring
        // with ecFile instead of polling on.
        if (StdoutFailed()) { // nobody reads the passes any more
            loop.exit(ecFile);
            return;
        }
        // passes is at least 1 here. So --passes 3 stops after the third pass, and any value of 1
        // or less stops after the first.
        if (passes >= FOptions.Passes) {
            FEngine->SetOperatingMode(cmIdle);
            loop.exit(ecOk);
        }
    };
    FEngine->SetOperatingMode(cmMonitor);
    // The timer is restarted only for a positive --interval. Otherwise the engine keeps its own
    // interval.
    if (FOptions.IntervalMs > 0) {
        timer->StopTimer();
        timer->StartTimer(FOptions.IntervalMs, true);
    }
    // exec returns the code given to loop.exit by the handler. Idle mode is set again afterwards,
    // whichever way the loop ended.
    const int code = loop.exec();
    FEngine->SetOperatingMode(cmIdle);
    timer->OnTimer = enginePass;
    return code;
}

// --- remote control -------------------------------------------------------------------------

int TKsvCtl::RunRemote()
{
    // All three forms are parsed before Identify, so a bad call never touches the module. For
    // example, "set 6 10" and "inputs 300" are usage errors.
    const QStringList &a = FOptions.Args;
    const QString action = a[0];
    const bool onOff = (action == "on" || action == "off") && a.size() == 1;
    int32_t pin = 0;
    int32_t value = 0;
    // The range check is evaluated only after TryStrToInt32 has filled pin.
    const bool set = action == "set" && a.size() == 3 && TryStrToInt32(a[1], pin) && pin >= MinPin &&
                     pin <= MaxPin && TryStrToInt32(a[2], value);
    uint8_t state = 0;
    const bool inputs = action == "inputs" && a.size() == 2 && ParseByte(a[1], state);
    if (!onOff && !set && !inputs)
        return UsageFail("remote takes on, off, set PIN VALUE (PIN 1-5) or inputs BYTE (0-255)");
    if (!Identify())
        return FFailCode;
    if (!FEngine->RemoteCtrlSupported())
        return Fail(ecModule, "the module on " + Where() + " has no remote control");
    if (onOff)
        return SwitchRemoteControl(action == "on");
    if (set)
        return SetRemoteValue(pin, value);
    return SetDigitalInputs(state);
}

// The state is read back after switching and printed as it is, even when it differs from the
// request. A difference is then reported as ecModule.
int TKsvCtl::SwitchRemoteControl(bool on)
{
    FEngine->SetRemoteCtrlEnabled(on);
    const bool enabled = FEngine->RemoteCtrlEnabled();
    Out() << "Remote control: " << (enabled ? "on" : "off") << '\n';
    if (enabled != on)
        return Fail(ecModule, QStringLiteral("the module on %1 did not switch its remote control %2")
                                  .arg(Where(), on ? "on" : "off"));
    return ecOk;
}

int TKsvCtl::SetRemoteValue(int pin, int32_t value)
{
    // pin is 1–5 here, as RunRemote checked, and the same index names the pin in the message.
    const TModRemoteCtrlCmd *cmd = FEngine->RemoteCtrlCmds()->FindByPin(pin);
    if (!cmd)
        return Fail(ecModule, QStringLiteral("the module on %1 has no remote input on pin %2 (%3)")
                                  .arg(Where())
                                  .arg(pin)
                                  .arg(RemotePinNames[size_t(pin)]));
    if (!FEngine->RemoteCtrlActive())
        return Fail(ecModule, "remote control is off on the module on " + Where() + "; switch it on with remote on");
    const QString name = cmd->Name;
    // held goes in as the requested value and is compared afterwards. A different value is printed
    // and then reported as not taken.
    int32_t held = value;
    if (!FEngine->WriteRemoteValue(uint8_t(pin), held))
        return Fail(ecModule, "writing " + name + " to the module on " + Where() + " failed");
    Out() << name << ' ' << held << '\n';
    if (held != value)
        return Fail(ecModule,
                    QStringLiteral("the module on %1 did not take %2 %3; it holds %4").arg(Where(), name).arg(value).arg(held));
    return ecOk;
}

int TKsvCtl::SetDigitalInputs(uint8_t state)
{
    uint8_t held = state;
    // When the write fails, a module whose remote control is off gets the hint to switch it on, in
    // place of a bare failure.
    if (!FEngine->WriteDigitalInputs(held)) {
        if (!FEngine->RemoteCtrlEnabled())
            return Fail(ecModule, "remote control is off on the module on " + Where() + "; switch it on with remote on");
        return Fail(ecModule, "writing the digital inputs to the module on " + Where() + " failed");
    }
    Out() << "RC:S " << held << '\n';
    // As with a single pin, held is compared with the requested byte after the write.
    if (held != state)
        return Fail(ecModule,
                    QStringLiteral("the module on %1 did not take the inputs %2; it holds %3").arg(Where()).arg(state).arg(held));
    return ecOk;
}

// --- firmware -------------------------------------------------------------------------------

// Enter the boot loader, erase, prepare, send the file, start the application: the short run
// of the update assistant, with its status texts.
int TKsvCtl::RunFirmware()
{
    const QString path = FOptions.Args[0];
    // --fast is refused before the file is read or the port is touched.
    if (FOptions.Fast)
        return UsageFail("--fast does not apply to firmware: the module comes back at its own rate");
    // The whole file is checked before the module is asked for anything.
    TSRecordFile firmware;
    // The whole S-record file is loaded and checked here, before any traffic. A bad file leaves
    // the module untouched.
    if (!firmware.Load(path))
        return Fail(ecFile, "the firmware file " + path + " " + firmware.Reason());
    TKSVModCommProt &e = *FEngine;
    // Full duplex the boot loader talks at 57600 bit/s: a fixed-rate link cannot follow it.
    if (!FOptions.HalfDuplex && e.FixedRateLink())
        return Fail(ecModule, TComPort::FixedRateText(e.PortName()) + " The firmware was not touched.");
    // A module left in its boot loader by an earlier run does not answer the rate search but
    // still takes the update; its application then comes back at the rate --rate gives.
    if (e.Connect() && FOptions.AutoRate)
        e.SetFixBaudrate(e.BaudRate()); // the application comes back at the rate it runs at now
    else if (!e.PortOpen())
        return Fail(ecModule, "cannot open the port " + Where());
    Status("starting!");
    if (!e.BootloaderStep(0))
        return Fail(ecModule, "Firmware update could not start! Check port settings or availability of the "
                              "bootloader. Restart the module and try it again!");
    Status("erasing!");
    // problem keeps the first failure among erasing, preparing and sending. The start step below
    // runs after any of them.
    QString problem;
    if (!e.BootloaderStep(2)) {
        problem = "the boot loader on " + Where() + " did not erase the flash";
    } else if (!e.BootloaderStep(3)) {
        problem = "the boot loader on " + Where() + " did not get ready to receive the file";
    } else {
        Status("programming!");
        // Progress is drawn only when standard error is a terminal, so redirected output gets no
        // progress lines.
        const bool showProgress = isatty(fileno(stderr));
        // The percentage is computed in 64 bits, so done*100 cannot overflow an int. For example,
        // done 150000 and total 300000 give 50 %. A total of 0 is skipped.
        const bool programmed = e.SendFirmwareFile(path, [this, showProgress](int done, int total) {
            if (showProgress && total > 0)
                ShowProgress(QStringLiteral("programming! %1 % (%2 of %3 bytes)")
                                 .arg(qint64(done) * 100 / total)
                                 .arg(done)
                                 .arg(total),
                             0);
        });
        if (programmed)
            Status("Ready!");
        else
            problem = "the boot loader on " + Where() + " did not report the file programmed";
    }
    // The application is started in any case, so a failed erase leaves the module usable.
    if (!e.BootloaderStep(1)) {
        // A failed start is reported instead of any earlier problem, since the module is then
        // still in its boot loader.
        Status("checksum error!");
        return Fail(ecModule, "the application of the module on " + Where() +
                                  " did not start again; the module stays in its boot loader");
    }
    if (!problem.isEmpty())
        return Fail(ecModule, problem + "; the firmware was not replaced");
    return ecOk;
}
