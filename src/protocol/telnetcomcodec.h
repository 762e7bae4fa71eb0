#pragma once

#include <QByteArray>

#include <cstdint>

// The Telnet framing of a serial line reached through a device server with the COM-PORT
// option (RFC 2217): what the client sends to negotiate and to set the line, the escaping of
// data bytes, and a decoder that takes the data out of what the server sends and answers the
// server's option requests. Pure byte work, no I/O.
class TTelnetComCodec {
public:
    // Binary transmission both ways (data bytes pass unchanged, CR needs no NUL after it) and
    // the COM-PORT option.
    static QByteArray Greeting();
    // The line as the module needs it: RATE bit/s, 8 data bits, no parity, 1 stop bit, no flow
    // control. The rate alone for a later change.
    static QByteArray LineSettings(uint32_t Rate);
    static QByteArray SetBaudRate(uint32_t Rate);
    // Doubles every 0xFF so that data is never read as a Telnet command.
    static QByteArray Escape(const QByteArray &Data);

    // Takes the data bytes out of Count received bytes into Out (room for Count bytes);
    // returns how many. Commands split across calls are kept until complete.
    int Decode(const char *In, int Count, char *Out);
    // Replies owed to the server's option requests since the last call (refusals of every
    // option other than ours).
    QByteArray TakeReplies();
    // The server has answered a SET-BAUDRATE (with the rate it now uses), and whether it
    // refused the COM-PORT option.
    bool BaudRateAcknowledged() const { return FAckedRate != 0; }
    uint32_t AcknowledgedRate() const { return FAckedRate; }
    bool ComPortRefused() const { return FComPortRefused; }
    void ForgetAcknowledgement() { FAckedRate = 0; }

private:
    enum TState { tsData, tsIac, tsOption, tsSub, tsSubIac };
    void HandleOption(uint8_t Option);
    void HandleSubnegotiation();

    TState FState = tsData;
    uint8_t FVerb = 0;
    QByteArray FSub;
    QByteArray FReplies;
    uint32_t FAckedRate = 0;
    bool FComPortRefused = false;
};
