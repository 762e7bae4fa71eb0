// The engine reaching the simulated module through a real serial device server (ser2net) on
// the loopback: over RFC 2217, which carries rate changes, and over raw TCP at a fixed rate.
#include "comport.h"
#include "ksvmodcommprot.h"
#include "modcommandlist.h"
#include "modnumparacmd.h"
#include "modulesimulator.h"
#include "ser2netserver.h"
#include "simlog.h"
#include "simulatedengine.h"
#include "srecord.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test starts a module simulator, puts ser2net on its device, and points the engine at the
// server's RFC 2217 or raw URL; TearDown disconnects the engine before stopping the simulator.
class DeviceServerTest : public ::testing::Test {
protected:
    // The module at Rate behind ser2net, whose raw accepter runs at RawRate.
    void StartModule(int rate, int rawRate = 9600)
    {
        sim = std::make_unique<TModuleSimulator>(FastModule(rate));
        const QString device = sim->Start();
        // On failure, the message carries the server's own error text.
        ASSERT_TRUE(server.Start(device, rawRate)) << server.Error().toStdString();
    }
    void TearDown() override
    {
        engine.Disconnect();
        if (sim)
            sim->Stop();
    }
    TModNumParaCmd *Number(const QString &name) const
    {
        // dynamic_cast yields nullptr when the named command is not numeric.
        return dynamic_cast<TModNumParaCmd *>(engine.CmdList()->GetObject(engine.CmdList()->IndexOf(name)));
    }
    bool Identify()
    {
        QString modId;
        return engine.Identify(modId);
    }
    // The file has an S0 header, 20 data records of 16 bytes at addresses 0, 16, ... 304 (record i
    // filled with 0xFF - i), and an S9 end record, each line ending in CRLF.
    QString FirmwareFile()
    {
        QFile file(dir.filePath("fw.s19"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SRecord('0', 0, 2, "boot") + "\r\n");
        for (int i = 0; i < 20; ++i)
            file.write(SRecord('1', quint32(i * 16), 2, QByteArray(16, char(0xFF - i))) + "\r\n");
        file.write(SRecord('9', 0, 2, {}) + "\r\n");
        return file.fileName();
    }
    // The simulator's log is joined into one line for failure messages.
    std::string LogText() const { return sim->Log().Entries().join(" / ").toStdString(); }

    QTemporaryDir dir;
    std::unique_ptr<TModuleSimulator> sim;
    Ser2NetServer server;
    TKSVModCommProt engine;
};

} // namespace

TEST_F(DeviceServerTest, Rfc2217FindsTheRateIdentifiesAndWrites)
{
    // The module runs at 57600, and automatic rate setting is off, so Connect must find that rate
    // by itself.
    ASSERT_NO_FATAL_FAILURE(StartModule(57600));
    engine.SetPortName(server.Rfc2217Url());
    engine.SetAutoSetBaudrate(false);
    QString traceError;
    // The trace starts before Connect, so it records the whole exchange.
    ASSERT_TRUE(engine.StartTrace(dir.filePath("trace.txt"), traceError)) << traceError.toStdString();
    ASSERT_TRUE(engine.Connect()) << engine.PortError().toStdString() << LogText();
    EXPECT_EQ(engine.BaudRate(), mb57600);
    ASSERT_TRUE(Identify()) << LogText();

    TModNumParaCmd *ramp = Number("RA_UP");
    ASSERT_NE(ramp, nullptr);
    ramp->Val = 2550;
    ASSERT_TRUE(engine.WritePara(ramp)) << LogText();
    EXPECT_TRUE(sim->Log().Commands().contains("RA_UP 2550")) << LogText();
    QString answer;
    // The value is read back with a 400 ms wait, to show that the write reached the module.
    ASSERT_TRUE(engine.SendCmd("RA_UP\r", "RA_UP", 400, answer));
    EXPECT_TRUE(answer.contains("2550")) << answer.toStdString();

    // The trace shows the line's bytes, as on a local port, not the Telnet framing.
    QFile trace(dir.filePath("trace.txt"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray traced = trace.readAll();
    // Trace lines carry the rate, the duplex mode and the escaped line bytes; a 0xFF, the Telnet
    // IAC byte, would mean framing leaked into the trace.
    EXPECT_TRUE(traced.contains("57600 FDX sent \"RA_UP 2550\\r\"")) << traced.right(400).toStdString();
    EXPECT_FALSE(traced.contains("\\xff")) << "Telnet bytes in the trace";
}

// The boot loader's switch to 57600 bit/s and back to the application's rate both reach the
// line through the server.
TEST_F(DeviceServerTest, Rfc2217CarriesAFirmwareUpdate)
{
    ASSERT_NO_FATAL_FAILURE(StartModule(9600));
    engine.SetPortName(server.Rfc2217Url());
    engine.SetAutoBaudDetection(false);
    engine.SetFixBaudrate(mb9600);
    ASSERT_TRUE(engine.Connect()) << engine.PortError().toStdString();
    // Step 0 enters the boot loader, and the rate switch to 57600 must reach the line through the
    // server.
    ASSERT_TRUE(engine.BootloaderStep(0)) << LogText();
    EXPECT_TRUE(sim->InBootloader());
    EXPECT_EQ(engine.Port()->BaudRate(), 57600);
    ASSERT_TRUE(engine.BootloaderStep(2)) << LogText();
    ASSERT_TRUE(engine.BootloaderStep(3)) << LogText();
    ASSERT_TRUE(engine.SendFirmwareFile(FirmwareFile())) << LogText();
    EXPECT_TRUE(sim->Log().Entries().join("\n").contains("BL Programming done")) << LogText();
    // Step 1 starts the application and brings the port back to 9600.
    ASSERT_TRUE(engine.BootloaderStep(1)) << LogText();
    EXPECT_FALSE(sim->InBootloader());
    EXPECT_EQ(engine.Port()->BaudRate(), 9600);
    QString answer;
    // A second ID is tried only if the first gets no answer just after the switch back.
    EXPECT_TRUE(engine.SendCmd("ID\r", "ID", 400, answer) || engine.SendCmd("ID\r", "ID", 400, answer)) << LogText();
}

TEST_F(DeviceServerTest, KilledServerIsALostPortNotAHang)
{
    ASSERT_NO_FATAL_FAILURE(StartModule(57600));
    engine.SetPortName(server.Rfc2217Url());
    engine.SetAutoSetBaudrate(false);
    ASSERT_TRUE(engine.Connect()) << engine.PortError().toStdString();
    // The server dies after the connection is made; Identify must fail within 10 s and mark the
    // port lost.
    server.Kill();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(Identify());
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(engine.PortLost());
    // Connecting again names the refused connection.
    EXPECT_FALSE(engine.Connect());
    EXPECT_TRUE(engine.PortError().contains("refused the connection")) << engine.PortError().toStdString();
}

TEST_F(DeviceServerTest, RawTcpIdentifiesAtTheServersRateAndRefusesRateChanges)
{
    // The module and the raw accepter both run at 38400, so Identify works at the server's fixed
    // rate.
    ASSERT_NO_FATAL_FAILURE(StartModule(38400, 38400));
    engine.SetPortName(server.RawUrl());
    engine.SetAutoSetBaudrate(true); // the switch the settings ask for cannot happen here
    ASSERT_TRUE(engine.Connect()) << engine.PortError().toStdString();
    ASSERT_TRUE(Identify()) << LogText();
    EXPECT_TRUE(engine.FixedRateLink());
    // No BR command in the log shows the engine never asked for a rate switch on the fixed link.
    for (const QString &command : sim->Log().Commands())
        EXPECT_FALSE(command.startsWith("BR")) << "a rate switch was sent: " << LogText();

    sim->Log().Clear();
    // Entering the boot loader needs a rate switch, so it is refused before BOOTLOADER is sent;
    // the error names the RFC 2217 URL form to use instead.
    EXPECT_FALSE(engine.BootloaderStep(0));
    EXPECT_TRUE(engine.PortError().contains("fixed on the device server")) << engine.PortError().toStdString();
    EXPECT_TRUE(engine.PortError().contains("rfc2217://127.0.0.1:PORT")) << engine.PortError().toStdString();
    EXPECT_FALSE(sim->InBootloader());
    EXPECT_FALSE(sim->Log().Commands().contains("BOOTLOADER")) << LogText();
}

TEST(DeviceServer, UnreachableAndMisnamedServersAreNamed)
{
    struct Case {
        const char *url;
        const char *says;
    };
    // Port 1 on the loopback: nothing listens there.
    const Case cases[] = {
        {"rfc2217://127.0.0.1:1", "refused the connection"},
        {"socket://127.0.0.1:1", "refused the connection"},
        {"rfc2217://127.0.0.1", "HOST:PORT"},
        {"socket://no-such-host.invalid:4001", "cannot find the host"},
    };
    // A fresh engine for each URL keeps one case's error from carrying into the next.
    for (const Case &c : cases) {
        TKSVModCommProt engine;
        engine.SetPortName(QString::fromLatin1(c.url));
        EXPECT_FALSE(engine.Connect()) << c.url;
        EXPECT_TRUE(engine.PortError().contains(QLatin1String(c.says))) << c.url << ": " << engine.PortError().toStdString();
    }
}
