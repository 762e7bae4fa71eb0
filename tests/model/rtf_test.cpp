/*
 * Tests TRtfWriter and TRtfReader: text written to RTF must read back unchanged, RTF from word
 * processors must give the sample's lines, data without an RTF header loads as plain text, and
 * oversized or malformed input either fails with a reason or yields the text found. Reading goes
 * through TextOf, which fails the test whenever Read reports an error, and Lines drops empty lines
 * so differences in paragraph spacing do not count. One test converts through an installed office
 * suite and is skipped when it is absent.
 */
#include "rtfreader.h"
#include "rtfwriter.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString SampleText = QStringLiteral("Terminal log\nID\nKSV500 Ventil \u00e4 \u00b5 \u00b0\nCMD>\n");

QByteArray ReadData(const QString &name)
{
    // KSV_TEST_DATA names the directory of the committed sample files; a file that will not open
    // fails the test and gives empty data.
    QFile file(QStringLiteral(KSV_TEST_DATA "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

QString TextOf(const QByteArray &data)
{
    QString text;
    QString error;
    EXPECT_TRUE(TRtfReader::Read(data, text, error)) << error.toStdString();
    return text;
}

// Paragraph spacing of word processors aside, the lines must be those of the sample.
QStringList Lines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    // Removes every empty line, so a blank line between paragraphs and a trailing line end both
    // vanish.
    lines.removeAll(QString());
    return lines;
}

} // namespace

TEST(RtfTest, WrittenTextReadsBackUnchanged)
{
    // The cases cover the empty text, characters beyond Latin-1 including one outside the 16-bit
    // range, RTF's special characters, control characters and text that merely looks like an RTF
    // escape.
    const QStringList cases = {
        QString(),
        QStringLiteral("\u00e4 \u00b5 \u00b0"),
        QStringLiteral("OK\n>"),
        QStringLiteral("two\n\nempty lines\n\n"),
        QStringLiteral("back\\slash {braces}"),
        QStringLiteral("tab\there"),
        QStringLiteral("bell \a and escape \x1b stay"),
        QStringLiteral("\u20ac \u4e2d \U0001F600 \u00ff"),
        QStringLiteral("\\u228 is no escape here"),
    };
    for (const QString &text : cases) {
        // The font name goes into the font table and the size is given in points.
        const QByteArray rtf = TRtfWriter::Write(text, QStringLiteral("Courier New"), 11);
        EXPECT_TRUE(TRtfReader::IsRtf(rtf));
        EXPECT_EQ(TextOf(rtf), text) << text.toStdString();
        // Seven-bit output: no code page decides how a reader sees it.
        EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char c) { return uchar(c) < 128; }));
    }
}

TEST(RtfTest, WriterNamesItsFontAndGivesWindows1252Fallbacks)
{
    const QByteArray rtf = TRtfWriter::Write(QStringLiteral("\u00e4"), QStringLiteral("Courier New"), 11);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(rtf.contains("Courier New;"));
    // RTF counts font sizes in half points, so 11 points is written as \fs22.
    EXPECT_TRUE(rtf.contains("\\fs22"));
    EXPECT_TRUE(rtf.contains("\\u228\\'e4")); // older readers show the fallback byte
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
}

TEST(RtfTest, ReadsWhatWordProcessorsWrite)
{
    // Written by LibreOffice Writer 7.4 and pandoc 2.17 from the sample text.
    EXPECT_EQ(Lines(TextOf(ReadData("libreoffice.rtf"))), Lines(SampleText));
    EXPECT_EQ(Lines(TextOf(ReadData("pandoc.rtf"))), Lines(SampleText));
    // WordPad's style: code page bytes, \uc1, a generator group.
    const QByteArray wordpad =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}}\r\n"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang7 Terminal log\\par\r\nID\\par\r\n"
        "KSV500 Ventil \\'e4 \\'b5 \\'b0\\par\r\nCMD>\\par\r\n}\r\n";
    EXPECT_EQ(Lines(TextOf(wordpad)), Lines(SampleText));
}

// Both ways through LibreOffice: its RTF of the sample reads as the sample, and our RTF
// converted by it to text is the sample.
TEST(RtfTest, ConvertsWithLibreOfficeWhenInstalled)
{
    // findExecutable searches the executable path; an empty result skips the test.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed; the committed sample covers it";
    QTemporaryDir dir;
    const auto convert = [&](const QString &input, const QString &format) {
        QProcess office;
        // A profile directory inside the temporary folder keeps the headless run apart from any
        // user profile.
        office.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                               QStringLiteral("--headless"), QStringLiteral("--convert-to"), format, input,
                               QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out"))});
        EXPECT_TRUE(office.waitForFinished(100000));
        // The converter names its output after the input's base name with the format's extension,
        // the part before the first colon, so "txt:Text (encoded):UTF8" gives a .txt file.
        QFile output(dir.filePath(QStringLiteral("out/") + QFileInfo(input).completeBaseName() + u'.' +
                                  format.section(u':', 0, 0)));
        EXPECT_TRUE(output.open(QIODevice::ReadOnly)) << office.readAllStandardError().toStdString();
        return output.readAll();
    };
    QFile text(dir.filePath(QStringLiteral("sample.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(SampleText.toUtf8());
    text.close();
    EXPECT_EQ(Lines(TextOf(convert(text.fileName(), QStringLiteral("rtf")))), Lines(SampleText));

    QFile ours(dir.filePath(QStringLiteral("ours.rtf")));
    ASSERT_TRUE(ours.open(QIODevice::WriteOnly));
    ours.write(TRtfWriter::Write(SampleText, QStringLiteral("Courier New"), 11));
    ours.close();
    const QString back = QString::fromUtf8(convert(ours.fileName(), QStringLiteral("txt:Text (encoded):UTF8")));
    // The converted text may carry CR line ends and a byte order mark, both removed before
    // comparing.
    EXPECT_EQ(Lines(QString(back).remove(u'\r').remove(QChar(0xFEFF))), Lines(SampleText)) << back.toStdString();
}

TEST(RtfTest, SkipsWhatIsNoText)
{
    const struct {
        QByteArray Rtf;
        QString Text;
    } cases[] = {
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1;}A}", "A"},
        {"{\\rtf1{\\*\\unknowndest hidden {nested}}B}", "B"},
        {"{\\rtf1{\\info{\\title T}{\\author X}}C}", "C"},
        {"{\\rtf1 D{\\pict\\bin4 \x7b\x7d\\x}E}", "DE"},
        {"{\\rtf1\\uc2 \\u8364\\'80\\'80F}", "\u20acF"},
        {"{\\rtf1\\u-10179?\\u-8704?}", "\U0001F600"},
        {"{\\rtf1 G\\~H\\-I\\_J\\{\\}\\\\}", "G\u00a0HI-J{}\\"},
        {"{\\rtf1 K{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt L}}}", "KL"},
        {"{\\rtf1 M\r\nN\\line O\\tab P}", "MN\nO\tP"},
        {"{\\rtf1 Q} trailing text", "Q"},
    };
    // Raw line ends in the RTF are ignored while \line and \tab give a newline and a tab, and text
    // after the outermost group closes is dropped.
    for (const auto &c : cases)
        EXPECT_EQ(TextOf(c.Rtf), c.Text) << c.Rtf.constData();
}

TEST(RtfTest, OtherFilesLoadAsPlainText)
{
    // Data that does not start exactly with the RTF header is decoded as UTF-8 when valid and
    // otherwise as Windows-1252, where 0x80 is the euro sign; CR and CR LF become LF and NUL bytes
    // are dropped.
    const struct {
        QByteArray Data;
        QString Text;
    } cases[] = {
        {"ID\r\nCMD>", "ID\nCMD>"},
        {"utf-8 \xc3\xa4", "utf-8 \u00e4"},
        {"ansi \xe4 \x80", "ansi \u00e4 \u20ac"},
        {"old mac\rline", "old mac\nline"},
        {QByteArray("nul\0byte", 8), "nulbyte"},
        {" {\\rtx not rtf", " {\\rtx not rtf"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(TRtfReader::IsRtf(c.Data));
        EXPECT_EQ(TextOf(c.Data), c.Text);
    }
}

// Hostile files end cleanly: a failure with a reason, or the text found.
TEST(RtfTest, HostileFilesFailCleanly)
{
    QString text;
    QString error;
    // A million opening braces pass the depth limit, an overlong control word and an overlong
    // numeric parameter are refused, and input over MaxBytes fails before parsing.
    EXPECT_FALSE(TRtfReader::Read("{\\rtf1" + QByteArray(1000000, '{') + "x", text, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TRtfReader::Read("{\\rtf1 \\" + QByteArray(10000000, 'a') + " x}", text, error));
    EXPECT_FALSE(TRtfReader::Read("{\\rtf1 \\fs" + QByteArray(100000, '9') + " x}", text, error));
    EXPECT_FALSE(TRtfReader::Read(QByteArray(TRtfReader::MaxBytes + 1, ' '), text, error));

    // Deep but allowed nesting, unbalanced groups, truncated escapes, a \bin past the end.
    EXPECT_EQ(TextOf("{\\rtf1" + QByteArray(TRtfReader::MaxDepth - 1, '{') + "deep"), "deep");
    EXPECT_EQ(TextOf("{\\rtf1 open"), "open");
    // Once the outer group closes, later text is ignored even with surplus closing braces.
    EXPECT_EQ(TextOf("{\\rtf1 }}}} x"), "");
    EXPECT_EQ(TextOf("{\\rtf1 a\\'"), "a");
    EXPECT_EQ(TextOf("{\\rtf1 a\\'4"), "a4");
    // A \bin count past the end consumes the rest of the data.
    EXPECT_EQ(TextOf("{\\rtf1 a\\bin999999999 bc}"), "a");
    EXPECT_EQ(TextOf("{\\rtf1 a\\u"), "a");
    EXPECT_EQ(TextOf("{\\rtf1 a\\"), "a");

    // Random bytes after the header: whatever comes out, it comes out.
    QRandomGenerator random(7);
    for (int round = 0; round < 50; ++round) {
        QByteArray data = "{\\rtf1 ";
        for (int i = 0; i < 20000; ++i)
            data += char(random.bounded(256));
        const bool ok = TRtfReader::Read(data, text, error);
        EXPECT_TRUE(ok || !error.isEmpty());
        // The decoded text never has more characters than the input has bytes.
        EXPECT_LE(text.size(), data.size());
    }
}
