/*
 * Builds the client side of an RFC 2217 session and decodes what the server sends. The static
 * functions only produce byte strings to send: the option offers, and COM-PORT subnegotiations for
 * the line settings. Decode is a state machine whose FState, FVerb and FSub survive between calls,
 * so a command split over two reads is still recognised. Along the way it passes data bytes
 * through, queues refusals in FReplies for TakeReplies, and records the server's baud-rate answer
 * and any COM-PORT refusal.
 */
#include "telnetcomcodec.h"

namespace {

constexpr uint8_t Iac = 255;
constexpr uint8_t Dont = 254;
constexpr uint8_t Do = 253;
constexpr uint8_t Wont = 252;
constexpr uint8_t Will = 251;
constexpr uint8_t Sb = 250;
constexpr uint8_t Se = 240;

constexpr uint8_t OptBinary = 0;
constexpr uint8_t OptSuppressGoAhead = 3;
constexpr uint8_t OptComPort = 44;

// COM-PORT commands of the client; the server answers each with the number plus 100.
constexpr uint8_t CpSetBaudRate = 1;
constexpr uint8_t CpSetDataSize = 2;
constexpr uint8_t CpSetParity = 3;
constexpr uint8_t CpSetStopSize = 4;
constexpr uint8_t CpSetControl = 5;
constexpr uint8_t ServerOffset = 100;

QByteArray Verb(uint8_t VerbCode, uint8_t Option)
{
    // A negotiation is always three bytes: IAC, the verb, the option.
    const char bytes[] = {char(Iac), char(VerbCode), char(Option)};
    return QByteArray(bytes, sizeof bytes);
}

// IAC SB COM-PORT code value IAC SE, with 0xFF in the value doubled.
QByteArray ComPortCommand(uint8_t Code, const QByteArray &Value)
{
    const char head[] = {char(Iac), char(Sb), char(OptComPort), char(Code)};
    QByteArray out(head, sizeof head);
    // The value is escaped too, since a rate or setting byte of 0xFF would otherwise end the
    // command early.
    out += TTelnetComCodec::Escape(Value);
    out += char(Iac);
    out += char(Se);
    return out;
}

QByteArray OneByte(uint8_t Value)
{
    return QByteArray(1, char(Value));
}

bool OursToDo(uint8_t Option)
{
    return Option == OptBinary || Option == OptSuppressGoAhead || Option == OptComPort;
}

} // namespace

QByteArray TTelnetComCodec::Greeting()
{
    return Verb(Will, OptBinary) + Verb(Do, OptBinary) + Verb(Will, OptSuppressGoAhead) +
           Verb(Do, OptSuppressGoAhead) + Verb(Will, OptComPort);
}

QByteArray TTelnetComCodec::SetBaudRate(uint32_t Rate)
{
    // The rate goes out most significant byte first, e.g. 9600 = 0x2580 becomes 00 00 25 80.
    QByteArray value(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        value[i] = char((Rate >> (8 * (3 - i))) & 0xFF);
    return ComPortCommand(CpSetBaudRate, value);
}

QByteArray TTelnetComCodec::LineSettings(uint32_t Rate)
{
    // In RFC 2217, parity 1 means none, stop size 1 means one stop bit, and control 1 means no
    // flow control.
    return SetBaudRate(Rate) + ComPortCommand(CpSetDataSize, OneByte(8)) +
           ComPortCommand(CpSetParity, OneByte(1)) + ComPortCommand(CpSetStopSize, OneByte(1)) +
           ComPortCommand(CpSetControl, OneByte(1));
}

QByteArray TTelnetComCodec::Escape(const QByteArray &Data)
{
    // Data without 0xFF is returned unchanged, with no copy made.
    if (!Data.contains(char(Iac)))
        return Data;
    QByteArray out;
    out.reserve(Data.size() + 8);
    for (const char ch : Data) {
        out += ch;
        if (uint8_t(ch) == Iac)
            out += ch;
    }
    return out;
}

int TTelnetComCodec::Decode(const char *In, int Count, char *Out)
{
    int produced = 0;
    for (int i = 0; i < Count; ++i) {
        const uint8_t ch = uint8_t(In[i]);
        switch (FState) {
        case tsData:
            // A single 0xFF starts a command; the byte after it decides which kind.
            if (ch == Iac)
                FState = tsIac;
            else
                Out[produced++] = char(ch);
            break;
        case tsIac:
            if (ch == Iac) {
                Out[produced++] = char(ch);
                FState = tsData;
            } else if (ch >= Will && ch <= Dont) {
                FVerb = ch;
                FState = tsOption;
            } else if (ch == Sb) {
                FSub.clear();
                FState = tsSub;
            } else {
                FState = tsData; // NOP, GA and the other one-byte commands carry nothing
            }
            break;
        case tsOption:
            HandleOption(ch);
            FState = tsData;
            break;
        case tsSub:
            if (ch == Iac)
                FState = tsSubIac;
            else if (FSub.size() < 64)
                FSub += char(ch);
            break;
        case tsSubIac:
            if (ch == Se) {
                HandleSubnegotiation();
                FState = tsData;
            } else {
                if (FSub.size() < 64)
                    FSub += char(ch);
                FState = tsSub;
            }
            break;
        }
    }
    return produced;
}

// What we asked for is on already; everything else is refused once per request.
void TTelnetComCodec::HandleOption(uint8_t Option)
{
    switch (FVerb) {
    // DO for one of our options needs no reply, since the greeting already sent WILL; any other
    // option is refused with WONT.
    case Do:
        if (!OursToDo(Option))
            FReplies += Verb(Wont, Option);
        break;
    case Will:
        // From the server only binary and suppress-go-ahead are accepted. A WILL of COM-PORT is
        // refused like an unknown option.
        if (!OursToDo(Option) || Option == OptComPort)
            FReplies += Verb(Dont, Option);
        break;
    case Dont:
        // DONT COM-PORT means the server will not take the line commands; ComPortRefused reports
        // this to the caller.
        if (Option == OptComPort)
            FComPortRefused = true;
        break;
    default:
        break;
    }
}

void TTelnetComCodec::HandleSubnegotiation()
{
    // The expected answer is option 44, code 101 and four rate bytes, most significant first. For
    // example, 2C 65 00 00 25 80 gives 9600. An answer of 0 leaves BaudRateAcknowledged false.
    if (FSub.size() == 6 && uint8_t(FSub[0]) == OptComPort &&
        uint8_t(FSub[1]) == CpSetBaudRate + ServerOffset) {
        uint32_t rate = 0;
        for (int i = 2; i < 6; ++i)
            rate = (rate << 8) | uint8_t(FSub[i]);
        FAckedRate = rate;
    }
}

QByteArray TTelnetComCodec::TakeReplies()
{
    QByteArray replies;
    // The swap hands over the queued replies and leaves FReplies empty in one step.
    replies.swap(FReplies);
    return replies;
}
