/*
 * Tests how LoadReadoutExtension finds the description file for a module type named at the start
 * of the module's ID line. The search runs through the folders given to SetReadoutExtensionDirs,
 * and the result reports whether the file was found, the file name it derived, the folder and the
 * lines it read. The fixture points the search at two temporary folders before each test and
 * clears the list afterwards, so no test sees the program's real folders.
 */
#include "readoutextension.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ReadoutExtensionTest : public ::testing::Test {
protected:
    void SetUp() override { SetReadoutExtensionDirs({first.path() + "/", second.path() + "/"}); }
    void TearDown() override { SetReadoutExtensionDirs({}); }

    static void Write(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
    {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QTemporaryDir first;
    QTemporaryDir second;
};

} // namespace

TEST_F(ReadoutExtensionTest, FindsTheModuleTypesFileInTheFirstFolderThatHasIt)
{
    // Only the second folder holds the file; its CRLF and LF line ends and trailing empty line
    // still give two lines.
    Write(second, "AMP12.rdd", "3\\2\\P1\\\\Gain\\1\\0\\1000\r\n2\\0\\V1\\mm\\Pos\\1\\0\\10\n\n");
    const TReadoutExtension ext = LoadReadoutExtension("AMP12 V1.0 2024 SN1 error");
    EXPECT_TRUE(ext.Found);
    EXPECT_EQ(ext.FileName, "AMP12.rdd");
    EXPECT_EQ(ext.Dir, first.path() + "/");
    EXPECT_EQ(ext.Lines.size(), 2);
}

TEST_F(ReadoutExtensionTest, MissingFileOrTypeGivesNoLines)
{
    struct Case {
        const char *modId;
        const char *fileName;
    };
    // An ID too short to name a type derives no file name, so FileName stays empty; a well-formed
    // ID whose file is in neither folder still reports the name it looked for.
    for (const Case &c : {Case{"AMP12 V1.0 2024 SN1", "AMP12.rdd"}, Case{"TOO SHORT ID", ""}}) {
        const TReadoutExtension ext = LoadReadoutExtension(c.modId);
        EXPECT_FALSE(ext.Found) << c.modId;
        EXPECT_TRUE(ext.Lines.isEmpty()) << c.modId;
        EXPECT_EQ(ext.FileName, c.fileName) << c.modId;
    }
}

TEST_F(ReadoutExtensionTest, HugeFileIsRefused)
{
    // The 5 MiB file exists in the first folder but is refused, so Found stays false.
    Write(first, "AMP12.rdd", QByteArray(5 * 1024 * 1024, 'x'));
    EXPECT_FALSE(LoadReadoutExtension("AMP12 V1.0 2024 SN1").Found);
}

// The module type comes from the line: it never reaches a file outside the program's folders,
// a hidden one, or anything but a regular file.
TEST_F(ReadoutExtensionTest, TypeThatIsNoPlainFileNameOpensNothing)
{
    ASSERT_TRUE(QDir(first.path()).mkpath("sub"));
    Write(first, "sub/AMP12.rdd", "3\\2\\P1\\\\Gain\\1\\0\\1000\r\n");
    Write(first, ".AMP12.rdd", "3\\2\\P1\\\\Gain\\1\\0\\1000\r\n");
    Write(second, "AMP12.rdd", "3\\2\\P1\\\\Gain\\1\\0\\1000\r\n");
    ASSERT_TRUE(QDir(first.path()).mkpath("DIR12.rdd"));
    struct Case {
        const char *ModId;
        const char *FileName;
    };
    // A slash, backslash, leading dot or quoted relative path yields no file name at all; DIR12 is
    // a plain name, so FileName is set, but it names a folder and nothing is loaded.
    for (const Case &c : {Case{"sub/AMP12 V1.0 2024 SN1", ""}, Case{".AMP12 V1.0 2024 SN1", ""},
                          Case{"\"../second/AMP12\" V1.0 2024 SN1", ""}, Case{"sub\\AMP12 V1.0 2024 SN1", ""},
                          Case{"DIR12 V1.0 2024 SN1", "DIR12.rdd"}}) {
        SCOPED_TRACE(c.ModId);
        const TReadoutExtension ext = LoadReadoutExtension(c.ModId);
        EXPECT_FALSE(ext.Found);
        EXPECT_TRUE(ext.Lines.isEmpty());
        EXPECT_EQ(ext.FileName, c.FileName);
    }
}
