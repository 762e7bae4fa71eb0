/*
 * Checks an S-record firmware file before it is used. Load checks that the file exists, is a
 * regular file and is not too large, then reads it. SetContent normalises the line ends, checks
 * each record through RecordValid, and requires at least one data record and a termination record
 * at the end. Every failure goes through Fail, which empties the stored content and builds the
 * user's sentence from the path and the reason.
 */
#include "srecordfile.h"

#include <QFile>
#include <QFileInfo>

#include <cctype>

namespace {

// Bytes of the address field by record type; -1 for the reserved type S4.
int AddressBytes(int type)
{
    // Indexed by the type digit: S0, S1, S5 and S9 have 2 address bytes, S2, S6 and S8 have 3, and
    // S3 and S7 have 4.
    static const int bytes[10] = {2, 2, 3, 4, -1, 2, 3, 4, 3, 2};
    return type >= 0 && type <= 9 ? bytes[type] : -1;
}

bool IsData(int type)
{
    return type >= 1 && type <= 3;
}

bool IsTermination(int type)
{
    return type >= 7 && type <= 9;
}

} // namespace

bool TSRecordFile::RecordValid(const QByteArray &Line, int &Type, bool &ChecksumWrong)
{
    Type = -1;
    ChecksumWrong = false;
    // After "S" and the digit, an even length leaves whole hex pairs, and four characters at least
    // give the count byte, so bytes[0] below exists.
    if (Line.size() < 4 || Line[0] != 'S' || Line[1] < '0' || Line[1] > '9' || Line.size() % 2 != 0)
        return false;
    Type = Line[1] - '0';
    const QByteArray hex = Line.mid(2);
    for (char ch : hex)
        if (!std::isxdigit(static_cast<unsigned char>(ch)))
            return false;
    const QByteArray bytes = QByteArray::fromHex(hex);
    const int count = static_cast<unsigned char>(bytes[0]);
    const int address = AddressBytes(Type);
    // The count covers the address, data and checksum, so it must equal the bytes after it and
    // leave room for the address plus the checksum.
    if (address < 0 || count != bytes.size() - 1 || count < address + 1)
        return false;
    unsigned sum = 0;
    for (qsizetype i = 0; i < bytes.size() - 1; ++i)
        sum += static_cast<unsigned char>(bytes[i]);
    // The checksum is the ones' complement of the low byte of the sum of count, address and data.
    // For S9030000FC the sum is 3, and ~3 & 0xFF is 0xFC.
    ChecksumWrong = static_cast<unsigned char>(~sum & 0xFF) != static_cast<unsigned char>(bytes.back());
    return !ChecksumWrong;
}

bool TSRecordFile::Fail(const QString &Reason)
{
    FContent.clear();
    FReason = Reason;
    FError = QStringLiteral("The firmware file %1 %2").arg(FPath, Reason);
    return false;
}

bool TSRecordFile::Load(const QString &Path)
{
    FPath = Path;
    const QFileInfo info(Path);
    if (!info.exists())
        return Fail(QStringLiteral("does not exist."));
    if (!info.isFile())
        return Fail(QStringLiteral("is not a regular file."));
    if (info.size() > MaxFileSize)
        return Fail(QStringLiteral("is larger than %1 MB: no module's flash holds that much.").arg(MaxFileSize >> 20));
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot be read: ") + file.errorString() + QLatin1Char('.'));
    // Read one byte more than allowed: a file that grew since it was looked at is caught too.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize)
        return Fail(QStringLiteral("is larger than %1 MB: no module's flash holds that much.").arg(MaxFileSize >> 20));
    if (file.error() != QFileDevice::NoError)
        return Fail(QStringLiteral("cannot be read: ") + file.errorString() + QLatin1Char('.'));
    return SetContent(bytes, Path);
}

// Every line is one record; empty lines (CR LF, bare LF) are allowed. The termination record
// must come last: records after it would never be programmed.
bool TSRecordFile::SetContent(const QByteArray &Bytes, const QString &Path)
{
    if (!Path.isEmpty())
        FPath = Path;
    FError.clear();
    FReason.clear();
    if (Bytes.size() > MaxFileSize)
        return Fail(QStringLiteral("is larger than %1 MB: no module's flash holds that much.").arg(MaxFileSize >> 20));
    QByteArray text = Bytes;
    text.replace('\b', QByteArray());
    // CR LF is merged before a bare CR becomes LF. The other order would turn each CR LF into two
    // line ends and shift the line numbers in the messages.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    int lineNo = 0;
    int dataRecords = 0;
    bool terminated = false;
    for (const QByteArray &line : text.split('\n')) {
        ++lineNo;
        if (line.isEmpty())
            continue;
        if (terminated)
            return Fail(QStringLiteral("is not a usable S-record file: a record follows the termination record."));
        int type = -1;
        bool checksumWrong = false;
        if (!RecordValid(line, type, checksumWrong))
            return Fail(checksumWrong
                            ? QStringLiteral("is damaged: the checksum of line %1 is wrong.").arg(lineNo)
                            : QStringLiteral("is not a usable S-record file: line %1 is not an S-record.").arg(lineNo));
        dataRecords += IsData(type) ? 1 : 0;
        // Set on every record, but a record after a termination record fails above, so it ends
        // true only when the termination record comes last.
        terminated = IsTermination(type);
    }
    if (dataRecords == 0)
        return Fail(QStringLiteral("is not a usable S-record file: it holds no data record."));
    if (!terminated)
        return Fail(QStringLiteral("is incomplete: it has no termination record (S7, S8 or S9) at its end."));
    // The bytes are kept as given, backspaces and line ends included; the normalised copy serves
    // only the checks.
    FContent = Bytes;
    return true;
}
