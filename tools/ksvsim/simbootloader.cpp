/*
 * Simulates the boot loader as a state machine driven one character at a time. Receive dispatches
 * each byte by state: menu, S-record reception, start question, or off. Idle is called by the
 * serve loop and ends a transfer after enough quiet, then sends the report. FState is atomic so
 * other threads can read Active. Each record is checked and counted, and the first problem is
 * kept; the report decides whether the application is valid, which the G key requires before it
 * switches rate and asks to start.
 */
#include "simbootloader.h"

#include "simlog.h"
#include "simpty.h"

#include <cctype>

namespace {

// Silence that ends a transfer whose termination record never came; shorter than the PC's
// wait for the report, so it still hears what went wrong.
constexpr auto gReceiveTimeout = std::chrono::milliseconds(1500);

bool IsTermination(const QByteArray &record)
{
    // Matches termination records S7, S8 and S9 in either case, without checking their content.
    return record.size() >= 2 && (record[0] == 'S' || record[0] == 's') && record[1] >= '7' && record[1] <= '9';
}

} // namespace

TSimBootloader::TSimBootloader(TSimPty &pty, TSimLog &log, const TSimOptions &options,
                               TSleep sleep)
    : FPty(pty), FLog(log), FOptions(options), FSleep(std::move(sleep)), FFlashFails(options.FlashFails)
{
}

void TSimBootloader::Send(const QByteArray &text)
{
    FPty.Send(text);
}

void TSimBootloader::Enter()
{
    FState = bsMenu;
    FPty.SetRate(BootRate());
    FLog.Event("BL", "enter");
    FLog.Event("RATE", QString::number(BootRate()));
    // In full duplex the boot loader waits for a CR at its own rate before it shows itself.
    if (FOptions.HalfDuplex)
        SendMenu();
}

void TSimBootloader::SendMenu()
{
    Send("\r\nZ.O.LT. boot loader V2.1\r\n"
         "1 = FLASH erase command\r\n"
         "2 = Program FLASH\r\n"
         "G = Go, start the application\r\n>");
}

bool TSimBootloader::TakeApplicationStart()
{
    const bool started = FApplicationStarted;
    FApplicationStarted = false;
    return started;
}

void TSimBootloader::Receive(char c)
{
    switch (FState.load()) {
    case bsMenu:
        MenuKey(c);
        break;
    case bsReceive:
        RecordByte(c);
        break;
    case bsQuestion:
        if (c == 'y' || c == 'Y') {
            FState = bsOff;
            FApplicationStarted = true;
            FLog.Event("BL", "start application");
            // Echoes the key, then shows the application's prompt at the application rate that G
            // already set.
            Send(QByteArray(1, c) + "\r\napplication started\r\n" + FOptions.Prompt.toLatin1());
        } else {
            // Any other answer goes back to the menu at the boot rate, undoing the rate change
            // made by G.
            FPty.SetRate(BootRate());
            FState = bsMenu;
            SendMenu();
        }
        break;
    case bsOff:
        break;
    }
}

void TSimBootloader::MenuKey(char c)
{
    // CR redraws the menu without an echo, and LF is ignored, so CR LF shows the menu once.
    if (c == '\r') {
        SendMenu();
        return;
    }
    if (c == '\n')
        return;
    Send(QByteArray(1, c));
    switch (c) {
    case '1':
        FLog.Event("BL", "erase");
        Send("\r\nErasing FLASH ...");
        // The erase blocks the serving thread for EraseMs and leaves no valid application until a
        // clean programming.
        FSleep(FOptions.EraseMs);
        FApplicationValid = false;
        Send(" done\r\n>");
        break;
    case '2':
        FLog.Event("BL", "program");
        FRecord.clear();
        FRecords = FDataBytes = 0;
        FEndRecord = false;
        FTransferEnded = false;
        FFirstError.clear();
        FState = bsReceive;
        // The receive timeout counts from the program command.
        FLastByte = std::chrono::steady_clock::now();
        Send("\r\nSend file to Program");
        break;
    case 'G':
    case 'g':
        if (!FApplicationValid) {
            FLog.Event("BL", "go refused");
            Send("\r\nno valid application!\r\n>");
            break;
        }
        FLog.Event("BL", "go");
        // The rate changes before the question, so the PC hears the question at the application
        // rate.
        FPty.SetRate(ApplicationRate());
        FLog.Event("RATE", QString::number(ApplicationRate()));
        FSleep(FOptions.StartDelayMs);
        FState = bsQuestion;
        Send("\r\nStart application (y/n)?\r\n");
        break;
    default:
        Send("\r\n>");
        break;
    }
}

void TSimBootloader::RecordByte(char c)
{
    FLastByte = std::chrono::steady_clock::now();
    if (c == '\r' || c == '\n') {
        EndRecord();
        return;
    }
    // Bytes are dropped until an S starts a record; after that, every byte up to the line end is
    // kept.
    if (FRecord.isEmpty() && c != 'S' && c != 's')
        return;   // noise between records
    FRecord += c;
}

void TSimBootloader::EndRecord()
{
    // The LF of a CR LF pair ends an empty record, which is neither checked nor counted.
    if (FRecord.isEmpty())
        return;
    int type = 0, bytes = 0;
    const QString problem = CheckRecord(FRecord, &type, &bytes);
    // Bad records are counted too, so the number matches the record's place in the file; a bad
    // third record reads, for example, "checksum error in record 3".
    ++FRecords;
    // A termination record counts even when it is bad, so a broken S9 still shortens the wait for
    // the report.
    FTransferEnded = FTransferEnded || IsTermination(FRecord);
    if (!problem.isEmpty()) {
        FLog.Event("BL", QString("record %1 bad: %2").arg(FRecords).arg(problem));
        if (FFirstError.isEmpty())
            FFirstError = QString("%1 in record %2").arg(problem).arg(FRecords);
    } else {
        FDataBytes += bytes;
        if (type >= 7)
            FEndRecord = true;
    }
    FRecord.clear();
}

void TSimBootloader::Idle()
{
    // Nothing is reported before the first byte of a record, so a program command followed only by
    // silence stays in reception.
    if (FState != bsReceive || (FRecords == 0 && FRecord.isEmpty()))
        return;
    // The termination record ends the transfer, so a PC that stalls in the middle of a file
    // does not cut it short; the report follows once the line has been quiet for a while.
    const bool ended = FTransferEnded || IsTermination(FRecord);
    const auto quiet = std::chrono::steady_clock::now() - FLastByte;
    // After a termination record the report waits ReportDelayMs of quiet; without one, it waits
    // 1500 ms.
    if (quiet < (ended ? std::chrono::milliseconds(FOptions.ReportDelayMs) : gReceiveTimeout))
        return;
    // A last record with no line end is checked before the report.
    EndRecord();
    Report();
}

void TSimBootloader::Report()
{
    // Precedence: the first record error wins, then a missing end record, then the injected flash
    // failure.
    if (FFirstError.isEmpty() && !FEndRecord)
        FFirstError = "end record missing";
    if (FFirstError.isEmpty() && FFlashFails)
        FFirstError = "flash write error";
    FApplicationValid = FFirstError.isEmpty();
    FState = bsMenu;
    const QString text = FApplicationValid
        ? QString("Programming done: %1 records, %2 data bytes").arg(FRecords).arg(FDataBytes)
        : "Programming failed: " + FFirstError;
    FLog.Event("BL", text);
    Send("\r\n" + text.toLatin1() + "\r\n>");
}

QString TSimBootloader::CheckRecord(const QByteArray &record, int *type, int *dataBytes)
{
    // Address length per record type, indexed by the type digit. Example: S1 with count 0x13 gives
    // 19 bytes, which are 2 address, 16 data and 1 checksum.
    static const int addressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
    if (record.size() < 4 || (record[0] != 'S' && record[0] != 's'))
        return "format error";
    const int kind = record[1] - '0';
    if (kind < 0 || kind > 9 || kind == 4)
        return "record type error";
    const QByteArray hex = record.mid(2);
    if (hex.size() % 2 != 0)
        return "format error";
    // The result is used only after every character has passed the hex digit check below.
    const QByteArray bytes = QByteArray::fromHex(hex);
    for (char c : hex)
        if (!std::isxdigit(uchar(c)))
            return "format error";
    const int count = uchar(bytes[0]);
    // The count must equal the bytes that follow it and must cover at least the address plus the
    // checksum.
    if (count != bytes.size() - 1 || count < addressBytes[kind] + 1)
        return "length error";
    unsigned sum = 0;
    for (char b : bytes)
        sum += uchar(b);
    // The sum of all bytes, count included, must end in 0xFF. Example: 03 00 00 FC sums to 255.
    if ((sum & 0xFF) != 0xFF)
        return "checksum error";
    if (type)
        *type = kind;
    if (dataBytes)
        *dataBytes = (kind >= 1 && kind <= 3) ? count - addressBytes[kind] - 1 : 0;
    return {};
}
