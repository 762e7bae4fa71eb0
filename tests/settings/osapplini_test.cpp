/*
 * Tests how TosApplIni reads and writes its INI file. The file sits in a ZOLT folder under a
 * temporary config home and is named after the test program. Each test gets a fresh home and
 * component from the fixture. Tests either write the file by hand and check what the Read calls
 * return, or write through the component and compare the exact bytes on disk. Together they show
 * that reads go to the file each time, and that writes touch only their own line and keep the
 * file's layout.
 */
#include "osapplini.h"
#include "tempconfighome.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ApplIniTest : public ::testing::Test {
protected:
    // The expected location: config home, then ZOLT, then the program's name with .ini.
    QString IniPath() const { return FHome.Path() + "/ZOLT/osapplini_test.ini"; }
    QByteArray IniText() const { return TTempConfigHome::ReadFile(IniPath()); }
    void SetIniText(const QByteArray &text) { TTempConfigHome::WriteFile(IniPath(), text); }

    TTempConfigHome FHome;
    // Declared after FHome, so the component is built once the temporary config home exists; the
    // first test shows that building it already creates the ZOLT folder.
    std::unique_ptr<TosApplIni> FIni = std::make_unique<TosApplIni>();
};

TEST_F(ApplIniTest, FileLivesInZoltFolderOfConfigHomeNamedAfterProgram)
{
    EXPECT_EQ(FIni->FullPath(), IniPath());
    EXPECT_EQ(FIni->FileName(), "osapplini_test.ini");
    EXPECT_TRUE(QFileInfo(FHome.Path() + "/ZOLT").isDir()) << "folder created with the component";
    EXPECT_FALSE(QFileInfo::exists(IniPath())) << "no file before the first write";
}

TEST_F(ApplIniTest, FirstWriteCreatesFileAndMissingFolder)
{
    // Removing the folder shows that the first write recreates it as well as the file.
    QDir(FHome.Path() + "/ZOLT").removeRecursively();
    EXPECT_TRUE(FIni->WriteInteger("Interface", "FixBR", 19200));
    EXPECT_EQ(IniText(), "[Interface]\nFixBR=19200\n");
}

TEST_F(ApplIniTest, MissingFileGivesDefaults)
{
    EXPECT_EQ(FIni->ReadString("Interface", "Port", "none"), "none");
    EXPECT_EQ(FIni->ReadInteger("Interface", "FixBR", 9600), 9600);
    EXPECT_TRUE(FIni->ReadBool("Interface", "AutoSetBR", true));
}

// Hand-written files: what ReadString, ReadInteger (default 42) and ReadBool (default false)
// make of the key TranferMode in section Interface.
TEST_F(ApplIniTest, ReadsHandWrittenValues)
{
    // One hand-written file and the three values it must read as; ReadBool is true exactly where
    // ReadInteger parsed a nonzero number, otherwise it gives its default.
    struct Case {
        const char *Text;
        const char *String;
        int Integer;
        bool Bool;
    };
    // Section and key names match regardless of case and surrounding blanks. The first matching
    // section and key win. Commented lines and keys before any section are ignored. Integers that
    // don't parse or that overflow fall back to 42. A hex value is taken as a 32-bit pattern, so
    // 0xFF00000F reads as -16777201. Quotes around a value are stripped, and a leading UTF-8 BOM
    // is skipped.
    const Case cases[] = {
        {"[Interface]\nTranferMode=1\n", "1", 1, true},
        {"[interface]\r\n  tranfermode = 0 \r\n", "0", 0, false},
        {"[ Interface ]\nPort=/dev/ttyS0\nTranferMode=-3", "-3", -3, true},
        {"[Interface]\nTranferMode=7 \n[Scope]\nTranferMode=1\n", "7", 7, true},
        {"[Scope]\nTranferMode=1\n[Interface]\nPort=x\n", "default", 42, false},
        {"[Interface]\n;TranferMode=1\n", "default", 42, false},
        {"TranferMode=1\n[Interface]\n", "default", 42, false},
        {"[Interface]\nTranferMode=yes\n", "yes", 42, false},
        {"[Interface]\nTranferMode=\n", "", 42, false},
        {"[Interface]\nTranferMode=1.5\n", "1.5", 42, false},
        {"[Interface]\nTranferMode=99999999999\n", "99999999999", 42, false},
        {"[Interface]\nTranferMode=0xFF00000F\n", "0xFF00000F", -16777201, true},
        {"[Interface]\nTranferMode=\" spaced \"\n", " spaced ", 42, false},
        {"[Interface]\nTranferMode=a=b\n", "a=b", 42, false},
        {"\xEF\xBB\xBF[Interface]\nTranferMode=1\n", "1", 1, true},
        {"[Interface]\nTranferMode=2\n[Interface]\nTranferMode=0\n", "2", 2, true},
    };
    for (const Case &c : cases) {
        SetIniText(c.Text);
        EXPECT_EQ(FIni->ReadString("Interface", "TranferMode", "default"), c.String) << c.Text;
        EXPECT_EQ(FIni->ReadInteger("Interface", "TranferMode", 42), c.Integer) << c.Text;
        EXPECT_EQ(FIni->ReadBool("Interface", "TranferMode", false), c.Bool) << c.Text;
    }
}

// Neither a hand edit nor a second instance standing in for another process is hidden by anything
// the first instance cached.
TEST_F(ApplIniTest, EveryReadSeesTheFileAsItIsNow)
{
    FIni->WriteInteger("Monitor", "VisParaCnt", 4);
    SetIniText("[Monitor]\nVisParaCnt=9\n");
    EXPECT_EQ(FIni->ReadInteger("Monitor", "VisParaCnt", 4), 9);

    TosApplIni otherProcess;
    otherProcess.WriteInteger("Monitor", "VisParaCnt", 2);
    EXPECT_EQ(FIni->ReadInteger("Monitor", "VisParaCnt", 4), 2);
}

// The key "port" replaces the value of "Port" but keeps the file's spelling. A new key goes after
// the last key of its section, ahead of the blank line. A new section goes at the end, after a
// blank line. Comments and other keys keep their exact text.
TEST_F(ApplIniTest, WriteChangesOnlyItsOwnLine)
{
    SetIniText("; written by hand\n"
               "[Interface]\n"
               "Port=/dev/ttyUSB0\n"
               "MyOwnKey = keep me\n"
               "\n"
               "[Scope]\n"
               "GridColor=255\n");
    FIni->WriteString("Interface", "port", "/dev/ttyS1");
    FIni->WriteBool("Interface", "AutoSetBR", true);
    FIni->WriteInteger("Monitor", "VisParaKind", 2);
    EXPECT_EQ(IniText(), "; written by hand\n"
                         "[Interface]\n"
                         "Port=/dev/ttyS1\n"
                         "MyOwnKey = keep me\n"
                         "AutoSetBR=1\n"
                         "\n"
                         "[Scope]\n"
                         "GridColor=255\n"
                         "\n"
                         "[Monitor]\n"
                         "VisParaKind=2\n");
}

// Rewriting an unchanged value leaves " = " untouched, and the appended line uses the file's CRLF
// breaks.
TEST_F(ApplIniTest, WriteKeepsLineBreaksAndLinesWithTheSameValue)
{
    SetIniText("[Interface]\r\nTranferMode = 1\r\nFixBR=9600\r\n");
    FIni->WriteInteger("Interface", "TranferMode", 1);
    FIni->WriteBool("Interface", "AutoSetBR", false);
    EXPECT_EQ(IniText(), "[Interface]\r\nTranferMode = 1\r\nFixBR=9600\r\nAutoSetBR=0\r\n");
}

// Commas, backslashes, leading blanks, quotes, comment characters, non-ASCII text and the empty
// string must all survive the round trip.
TEST_F(ApplIniTest, WrittenStringsReadBackUnchanged)
{
    const QString values[] = {"/home/me/Parameter, alt/", "C:\\Modules\\x.par", " leading blank",
                              "\"quoted\"", "'single'", "a;b#c", "Grüße µ°", ""};
    for (const QString &value : values) {
        FIni->WriteString("Application", "ParaFilePath", value);
        EXPECT_EQ(FIni->ReadString("Application", "ParaFilePath", "default"), value) << value.toStdString();
    }
}

// Line breaks in a written value become blanks, so the text stays one value instead of opening a
// new section.
TEST_F(ApplIniTest, LineBreaksInAValueCannotAddKeys)
{
    FIni->WriteString("Application", "LastFirmware", "a.s19\n[Interface]\nPort=evil");
    EXPECT_EQ(FIni->ReadString("Interface", "Port", "none"), "none");
    EXPECT_EQ(FIni->ReadString("Application", "LastFirmware", ""), "a.s19 [Interface] Port=evil");
}

// A plain file where the folder belongs makes every kind of write return false.
TEST_F(ApplIniTest, WriteReportsAFileThatCannotBeWritten)
{
    QDir(FHome.Path() + "/ZOLT").removeRecursively();
    TTempConfigHome::WriteFile(FHome.Path() + "/ZOLT", "a file where the folder belongs");
    EXPECT_FALSE(FIni->WriteInteger("Interface", "FixBR", 19200));
    EXPECT_FALSE(FIni->WriteString("Interface", "Port", "x"));
    EXPECT_FALSE(FIni->WriteBool("Interface", "AutoSetBR", true));
}

// The flag is only held in memory: setting it writes no file.
TEST_F(ApplIniTest, WriteFormParaIsOnlyStored)
{
    EXPECT_FALSE(FIni->WriteFormPara());
    FIni->SetWriteFormPara(true);
    EXPECT_TRUE(FIni->WriteFormPara());
    EXPECT_FALSE(QFileInfo::exists(IniPath()));
}

} // namespace
