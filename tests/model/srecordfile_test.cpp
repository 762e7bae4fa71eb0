// Firmware files are checked whole before a boot loader erases anything.
#include "srecordfile.h"

#include "srecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Each constant is built by SRecord from a type, an address, an address width in bytes and the
// data, so its checksum is right. Data1 has a 16-bit address and Data3 a 32-bit one.
const QByteArray Header = SRecord('0', 0, 2, "HDR");
const QByteArray Data1 = SRecord('1', 0x1000, 2, QByteArray::fromHex("0102030405060708"));
const QByteArray Data3 = SRecord('3', 0x08000000, 4, QByteArray::fromHex("A0A1A2A3"));
const QByteArray End9 = SRecord('9', 0, 2, {});

// Every record gets eol after it, so the last record also ends with one. The "no line end after
// the last record" case appends End9 bare to get round this.
QByteArray Lines(const QList<QByteArray> &records, const QByteArray &eol = "\r\n")
{
    QByteArray text;
    for (const QByteArray &record : records)
        text += record + eol;
    return text;
}

// Changes only the last checksum digit, to '1' if it was '0' and to '0' otherwise. The record
// keeps its length and stays valid hex, so only the checksum test can refuse it.
QByteArray WrongChecksum(QByteArray record)
{
    record[record.size() - 1] = record.back() == '0' ? '1' : '0';
    return record;
}

struct TContentCase {
    const char *What;
    QByteArray Bytes;
    bool Ok;
    // Text looked for inside the error message; it is empty for content that is accepted.
    const char *ErrorPart;
};

} // namespace

TEST(SRecordFile, ChecksEveryRecordAndTheFileAsAWhole)
{
    // In "byte count too small" the count 05 announces five bytes, but six bytes follow it (0000
    // 010203 F6).
    const TContentCase cases[] = {
        {"CR LF line ends", Lines({Header, Data1, Data3, End9}), true, ""},
        {"LF line ends", Lines({Header, Data1, End9}, "\n"), true, ""},
        {"no line end after the last record", Lines({Data1}) + End9, true, ""},
        {"a backspace is never sent", Lines({Data1}) + "\b" + Lines({End9}), true, ""},
        {"empty", "", false, "holds no data record"},
        {"only a header and the end", Lines({Header, End9}), false, "holds no data record"},
        {"no termination", Lines({Header, Data1}), false, "no termination record"},
        {"a record after the termination", Lines({Data1, End9, Data1}), false, "follows the termination"},
        {"wrong checksum", Lines({Header, WrongChecksum(Data1), End9}), false, "checksum of line 2 is wrong"},
        {"byte count too small", Lines({"S1050000010203F6", End9}), false, "line 1 is not an S-record"},
        {"odd number of digits", Lines({Data1 + "0", End9}), false, "line 1 is not an S-record"},
        {"not hex", Lines({"S1030000ZZ", End9}), false, "line 1 is not an S-record"},
        {"reserved type S4", Lines({SRecord('4', 0, 2, "AB"), End9}), false, "line 1 is not an S-record"},
        {"text", "Hello, world\r\n", false, "line 1 is not an S-record"},
        {"trailing blank", Lines({Data1 + " ", End9}), false, "line 1 is not an S-record"},
    };
    for (const TContentCase &c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh file object for each case keeps content or an error from an earlier case from
        // carrying over.
        TSRecordFile file;
        EXPECT_EQ(file.SetContent(c.Bytes, "fw.s19"), c.Ok) << file.Error().toStdString();
        if (c.Ok) {
            // Accepted content is kept byte for byte, with its line ends and a stray backspace
            // included.
            EXPECT_EQ(file.Content(), c.Bytes);
        } else {
            // Every refusal names the file passed to SetContent and leaves Content empty.
            EXPECT_TRUE(file.Error().startsWith("The firmware file fw.s19 ")) << file.Error().toStdString();
            EXPECT_TRUE(file.Error().contains(c.ErrorPart)) << file.Error().toStdString();
            EXPECT_TRUE(file.Content().isEmpty());
        }
    }
}

TEST(SRecordFile, RefusesWhatIsNoReadableRegularFileOfAFlashsSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath("good.s19");
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Lines({Header, Data1, End9}));
    file.close();
    const QString large = dir.filePath("large.s19");
    QFile big(large);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The size is set past the 16 MB limit without writing any bytes.
    ASSERT_TRUE(big.resize(17 * 1024 * 1024)); // sparse: no 17 MB written
    big.close();
    const QString unreadable = dir.filePath("locked.s19");
    ASSERT_TRUE(QFile::copy(good, unreadable));
    // The owner may write the file but not read it.
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::WriteOwner));
    struct Case {
        QString Path;
        bool Ok;
        const char *ErrorPart;
    };
    QList<Case> cases{{good, true, ""},
                      {dir.filePath("missing.s19"), false, "does not exist"},
                      {dir.path(), false, "is not a regular file"},
                      {large, false, "is larger than 16 MB"}};
    // Root reads the file despite its permissions, so this case is added only for other users.
    if (::geteuid() != 0) // root reads any file
        cases.append({unreadable, false, "cannot be read"});
    // /dev/null exists but is a device, so it is refused like a directory.
    if (QFile::exists("/dev/null"))
        cases.append({"/dev/null", false, "is not a regular file"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        TSRecordFile firmware;
        EXPECT_EQ(firmware.Load(c.Path), c.Ok) << firmware.Error().toStdString();
        // For the good file ErrorPart is empty, and contains("") holds whatever Error returns.
        EXPECT_TRUE(firmware.Error().contains(c.ErrorPart)) << firmware.Error().toStdString();
    }
}
