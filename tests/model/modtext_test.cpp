/*
 * Checks the text helpers the model relies on: strict 32-bit integer parsing, field splitting with
 * quotes and blank separators, pipe-separated value lists, right-aligned column placement, and
 * reading type, firmware and serial out of an identification text. Each test feeds literal inputs
 * and compares them with exact expected outputs, so a change in any helper's edge rules shows up
 * as a named failing case.
 */
#include "modid.h"
#include "modtext.h"

#include <gtest/gtest.h>

namespace {

struct TIntCase {
    const char *Text;
    bool Ok;
    int32_t Value;
};

TEST(TryStrToInt32, AcceptsOnlySignedDecimalWithin32Bits)
{
    // The cases sit on both sides of INT32_MAX and INT32_MIN, and refuse blanks at either end,
    // hex, a dollar sign, a decimal point, a lone sign and the empty text.
    const TIntCase cases[] = {
        {"0", true, 0},
        {"1000", true, 1000},
        {"-17", true, -17},
        {"+5", true, 5},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"12a", false, 0},
        {"0x10", false, 0},
        {"$10", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"1.5", false, 0},
    };
    for (const TIntCase &c : cases) {
        // The sentinel 4711 shows that a refused text leaves the output untouched, while an
        // accepted one must overwrite it with the case's number.
        int32_t value = 4711;
        EXPECT_EQ(TryStrToInt32(QString::fromLatin1(c.Text), value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Ok ? c.Value : 4711) << c.Text;
    }
}

TEST(SplitFields, QuotesEmptyFieldsAndTrailingDelimiter)
{
    // Two adjacent delimiters give an empty middle field, and a leading or trailing delimiter
    // gives an empty first or last field, while an empty input gives no field at all.
    EXPECT_EQ(SplitFields("a\\\\b", u'\\', false), QStringList({"a", "", "b"}));
    EXPECT_EQ(SplitFields("\\a", u'\\', false), QStringList({"", "a"}));
    EXPECT_EQ(SplitFields("a\\", u'\\', false), QStringList({"a", ""}));
    EXPECT_EQ(SplitFields("", u'\\', false), QStringList());
    EXPECT_EQ(SplitFields("\"x\\y\"\\z", u'\\', false), QStringList({"x\\y", "z"}));
    // Inside a quoted field a doubled quote stands for one quote character, and the delimiter
    // inside the quotes is kept as text.
    EXPECT_EQ(SplitFields("\"say \"\"hi\"\"\"\\z", u'\\', false), QStringList({"say \"hi\"", "z"}));
    // Text after the closing quote stays in the same field, so later fields do not shift.
    EXPECT_EQ(SplitFields("\"ab\"cd\\e", u'\\', false), QStringList({"abcd", "e"}));
    // An unclosed quote takes the rest of the text, delimiters included, into one field; a quote
    // that does not open a field stays a literal character.
    EXPECT_EQ(SplitFields("\"open\\rest", u'\\', false), QStringList({"open\\rest"}));
    EXPECT_EQ(SplitFields("a\"b\\c", u'\\', false), QStringList({"a\"b", "c"}));
}

TEST(SplitFields, BlanksSeparateInCommaText)
{
    // With the last argument true, runs of blanks, tabs and line ends separate fields like the
    // comma does and never produce empty fields.
    EXPECT_EQ(SplitFields("P1  1000,2", u',', true), QStringList({"P1", "1000", "2"}));
    EXPECT_EQ(SplitFields("a , b", u',', true), QStringList({"a", "b"}));
    EXPECT_EQ(SplitFields("a\t\r\nb", u',', true), QStringList({"a", "b"}));
    EXPECT_EQ(SplitFields("\"x, y\" z", u',', true), QStringList({"x, y", "z"}));
}

TEST(SplitValueList, KeepsInnerBlanksAndEmptyItems)
{
    EXPECT_EQ(SplitValueList("ON|OFF|AUTO"), QStringList({"ON", "OFF", "AUTO"}));
    EXPECT_EQ(SplitValueList("a||b"), QStringList({"a", "", "b"}));
    EXPECT_EQ(SplitValueList("a|b|"), QStringList({"a", "b", ""}));
    // Only the ends of the whole list are trimmed, line end included, so blanks inside an item
    // survive.
    EXPECT_EQ(SplitValueList("  low speed|high speed \r\n"), QStringList({"low speed", "high speed"}));
    EXPECT_EQ(SplitValueList(" \t "), QStringList());
    EXPECT_EQ(SplitValueList(""), QStringList());
}

TEST(PlaceRightAligned, EndsInColumnOrKeepsOneBlankWhenTooLong)
{
    QString line(13, u' ');
    // The column is the position just after the last character: "42" ending at column 6 fills
    // indices 4 and 5.
    PlaceRightAligned(line, "42", 6);
    PlaceRightAligned(line, "-7", 13);
    EXPECT_EQ(line, "    42     -7");

    QString crowded(13, u' ');
    // "1234567" cannot end at column 13 without touching "123456", so it is moved right to keep
    // one blank and the line grows from 13 to 14 characters.
    PlaceRightAligned(crowded, "123456", 6);
    PlaceRightAligned(crowded, "1234567", 13);
    EXPECT_EQ(crowded, "123456 1234567");

    QString wide(6, u' ');
    // A value longer than its column starts at index 0 and widens the line to 8 characters.
    PlaceRightAligned(wide, "12345678", 6);
    EXPECT_EQ(wide, "12345678");
}

struct TIdCase {
    const char *IdText;
    const char *Type;
    const char *Firmware;
    const char *Serial;
};

// What the commissioning report and ksvctl --json show of an identification text.
TEST(ModId, TypeFirmwareAndSerialWhereTheTextCarriesThem)
{
    const TIdCase cases[] = {
        {"DEMO500 V1.20 ZOLT 2024-05-17 SN012345", "DEMO500", "V1.20", "012345"},
        {"PQ100,v2.3b,ACME,\"2020 01\",sn:77", "PQ100", "v2.3b", "77"},
        {"OTHER500 ZOLT 2024 A1", "OTHER500", "", ""},
        {"V1.0 X Y", "", "", ""},          // three fields: not a well-formed text
        {"SN1 V2 x y", "SN1", "V2", ""},   // the type is never the serial number
    };
    for (const TIdCase &c : cases) {
        QString type;
        // ParseModId hands the type back through its second argument; its return value is not
        // checked here.
        ParseModId(QString::fromLatin1(c.IdText), type);
        EXPECT_EQ(type, QString::fromLatin1(c.Type)) << c.IdText;
        EXPECT_EQ(ModIdFirmware(QString::fromLatin1(c.IdText)), QString::fromLatin1(c.Firmware)) << c.IdText;
        EXPECT_EQ(ModIdSerial(QString::fromLatin1(c.IdText)), QString::fromLatin1(c.Serial)) << c.IdText;
    }
}

} // namespace
