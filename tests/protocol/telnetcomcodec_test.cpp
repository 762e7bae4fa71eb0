/*
 * Tests the codec that carries serial data over Telnet with the RFC 2217 com-port option (option
 * 44), and the parser for port names. Escape doubles each data byte 0xFF. Decode removes Telnet
 * commands from incoming bytes and keeps its state between calls, so a command may be cut
 * anywhere. It queues replies to option offers for TakeReplies and records both a refused com-port
 * option and the baud rate the server confirms.
 */
#include "netportname.h"
#include "telnetcomcodec.h"

#include <gtest/gtest.h>

namespace {

// Each integer is truncated to one char, so bytes such as 0xFF can be written as numbers.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

// Feeds the input in pieces of Step bytes, as the network may deliver it.
QByteArray DecodeInSteps(TTelnetComCodec &codec, const QByteArray &in, int step)
{
    QByteArray out;
    for (int at = 0; at < in.size(); at += step) {
        const QByteArray piece = in.mid(at, step);
        // Escapes and commands only remove bytes, so the output buffer is sized to the piece and
        // then shrunk to the count Decode returns.
        QByteArray data(piece.size(), '\0');
        data.resize(codec.Decode(piece.constData(), int(piece.size()), data.data()));
        out += data;
    }
    return out;
}

} // namespace

TEST(TelnetComCodec, DataBytesSurviveEscapingAndAnySplit)
{
    // Three data bytes are 0xFF, so the wire holds six after escaping; with one-byte pieces every
    // doubled pair is cut between two Decode calls.
    const QByteArray payload = Bytes({'I', 'D', 0xFF, 0x0D, 0xFF, 0xFF, 0x00, '>'});
    const QByteArray wire = TTelnetComCodec::Escape(payload);
    EXPECT_EQ(wire.count(char(0xFF)), 6);
    for (int step = 1; step <= wire.size(); ++step) {
        TTelnetComCodec codec;
        EXPECT_EQ(DecodeInSteps(codec, wire, step), payload) << "pieces of " << step;
    }
}

TEST(TelnetComCodec, CommandsBetweenDataAreTakenOutAndAnswered)
{
    struct Case {
        const char *what;
        QByteArray in;
        QByteArray data;
        QByteArray replies;
        bool refused;
        uint32_t ackedRate;
    };
    // In the first case the subnegotiation carries code 101, the server's answer to SET-BAUDRATE
    // (the client's code 1 plus 100), and then the rate as four bytes, most significant first:
    // 0,0,0xE1,0x00 is 57600. The data bytes around it still come out as "AB". In the second case
    // the rate byte 0xFF is doubled inside the subnegotiation and decodes as 255. WILL ECHO is
    // answered with DONT and DO TERMINAL-TYPE with WONT, while binary and suppress go-ahead are
    // agreed without a reply.
    const Case cases[] = {
        {"rate confirmation split by data", Bytes({'A', 0xFF, 0xFA, 44, 101, 0, 0, 0xE1, 0x00, 0xFF, 0xF0, 'B'}), "AB", {}, false, 57600},
        {"confirmed rate with an escaped 0xFF", Bytes({0xFF, 0xFA, 44, 101, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xF0}), "", {}, false, 0xFF},
        {"echo requested: refused", Bytes({0xFF, 0xFB, 1, 'x'}), "x", Bytes({0xFF, 0xFE, 1}), false, 0},
        {"terminal type asked: refused", Bytes({0xFF, 0xFD, 24}), "", Bytes({0xFF, 0xFC, 24}), false, 0},
        {"binary and go-ahead agreed: no reply", Bytes({0xFF, 0xFD, 0, 0xFF, 0xFB, 0, 0xFF, 0xFD, 3, 0xFF, 0xFB, 3}), "", {}, false, 0},
        {"server refuses the option", Bytes({0xFF, 0xFE, 44}), "", {}, true, 0},
        {"one-byte commands carry nothing", Bytes({'a', 0xFF, 0xF1, 'b', 0xFF, 0xF9}), "ab", {}, false, 0},
        {"notifications are read and ignored", Bytes({0xFF, 0xFA, 44, 107, 0x30, 0xFF, 0xF0, 'z'}), "z", {}, false, 0},
    };
    for (const Case &c : cases) {
        // A fresh codec decodes each case byte by byte, in pieces of three and whole, so no result
        // may depend on where a command is cut.
        for (int step : {1, 3, int(c.in.size())}) {
            TTelnetComCodec codec;
            EXPECT_EQ(DecodeInSteps(codec, c.in, step), c.data) << c.what << ", pieces of " << step;
            EXPECT_EQ(codec.TakeReplies(), c.replies) << c.what;
            EXPECT_EQ(codec.ComPortRefused(), c.refused) << c.what;
            EXPECT_EQ(codec.AcknowledgedRate(), c.ackedRate) << c.what;
        }
    }
}

TEST(TelnetComCodec, LineSettingsAskForTheModulesLine)
{
    // After code 1, 57600 is 0x0000E100 and is sent as 0,0,0xE1,0x00.
    const QByteArray settings = TTelnetComCodec::LineSettings(57600);
    // SET-BAUDRATE 57600, DATASIZE 8, PARITY none, STOPSIZE 1, CONTROL no flow control.
    EXPECT_TRUE(settings.startsWith(Bytes({0xFF, 0xFA, 44, 1, 0, 0, 0xE1, 0x00, 0xFF, 0xF0})));
    EXPECT_TRUE(settings.contains(Bytes({0xFF, 0xFA, 44, 2, 8, 0xFF, 0xF0})));
    EXPECT_TRUE(settings.contains(Bytes({0xFF, 0xFA, 44, 3, 1, 0xFF, 0xF0})));
    EXPECT_TRUE(settings.contains(Bytes({0xFF, 0xFA, 44, 4, 1, 0xFF, 0xF0})));
    EXPECT_TRUE(settings.contains(Bytes({0xFF, 0xFA, 44, 5, 1, 0xFF, 0xF0})));
    // The greeting offers WILL for option 44, announcing the com-port option to the server.
    EXPECT_TRUE(TTelnetComCodec::Greeting().contains(Bytes({0xFF, 0xFB, 44})));
}

TEST(NetPortName, NamesAreCheckedBeforeAnyConnection)
{
    struct Case {
        const char *name;
        TNetPortName::TKind kind;
        bool valid;
        const char *hostAndPort;
    };
    const Case cases[] = {
        {"/dev/ttyUSB0", TNetPortName::pkLocal, true, ""},
        {"COM3", TNetPortName::pkLocal, true, ""},
        {"rfc2217://127.0.0.1:2217", TNetPortName::pkRfc2217, true, "127.0.0.1:2217"},
        {"RFC2217://server.local:4001", TNetPortName::pkRfc2217, true, "server.local:4001"},
        {"socket://[::1]:7000", TNetPortName::pkRawTcp, true, "[::1]:7000"},
        {"socket://10.0.0.5:65535", TNetPortName::pkRawTcp, true, "10.0.0.5:65535"},
        {"rfc2217://127.0.0.1", TNetPortName::pkRfc2217, false, ""},
        {"rfc2217://127.0.0.1:0", TNetPortName::pkRfc2217, false, ""},
        {"rfc2217://127.0.0.1:70000", TNetPortName::pkRfc2217, false, ""},
        {"socket://:4001", TNetPortName::pkRawTcp, false, ""},
        {"socket://host:4001/path", TNetPortName::pkRawTcp, false, ""},
        {"socket://user@host:4001", TNetPortName::pkRawTcp, false, ""},
        {"socket://host:99999", TNetPortName::pkRawTcp, false, ""},
        {"socket://host:12ab", TNetPortName::pkRawTcp, false, ""},
        {"rfc2217://[::1:4001", TNetPortName::pkRfc2217, false, ""},
        {"rfc2217://host:4001/", TNetPortName::pkRfc2217, true, "host:4001"},
    };
    for (const Case &c : cases) {
        const TNetPortName name = TNetPortName::Parse(QString::fromLatin1(c.name));
        EXPECT_EQ(name.Kind(), c.kind) << c.name;
        EXPECT_EQ(name.Valid(), c.valid) << c.name << ": " << name.Error().toStdString();
        if (c.valid && c.kind != TNetPortName::pkLocal) {
            EXPECT_EQ(name.HostAndPort(), QString::fromLatin1(c.hostAndPort)) << c.name;
        }
        if (!c.valid) {
            EXPECT_TRUE(name.Error().contains(QLatin1String("HOST:PORT"))) << c.name;
        }
    }
}
