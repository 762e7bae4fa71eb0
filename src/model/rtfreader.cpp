#include "rtfreader.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Windows-1252 in the range 0x80 ... 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QChar FromCp1252(uchar byte)
{
    // Bytes 0x80 ... 0x9F index the table from 0; every other byte becomes the code point of the
    // same number.
    return byte >= 0x80 && byte <= 0x9F ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Groups whose content is no part of the document's text.
const QSet<QByteArray> &SkippedDestinations()
{
    static const QSet<QByteArray> names = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "headerl",
        "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "fldinst",
        "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "pgdsctbl", "revtbl", "filetbl",
        "listtext", "pntext", "pntxta", "pntxtb", "pn", "txe", "xe", "tc", "bkmkstart",
        "bkmkend", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "private", "mmathPr",
        "nonshppict", "shp", "shpinst", "sp", "sn", "sv", "userprops", "docvar", "title",
        "subject", "author", "operator", "keywords", "comment", "doccomm", "company"};
    return names;
}

} // namespace

bool TRtfReader::IsRtf(const QByteArray &Data)
{
    QByteArrayView view(Data);
    // A UTF-8 byte-order mark and leading white space may precede the opening "{\rtf".
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    return view.trimmed().startsWith("{\\rtf");
}

QString TRtfReader::PlainText(const QByteArray &Data)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(Data);
    // A single invalid UTF-8 sequence makes the whole input be read again as Windows-1252, one
    // character per byte.
    if (utf8.hasError()) {
        text.clear();
        text.reserve(Data.size());
        for (char c : Data)
            text += FromCp1252(uchar(c));
    }
    // NUL characters go, and CR LF and lone CR both become LF, so lines end alike for either
    // encoding.
    text.remove(QChar(0));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

bool TRtfReader::Read(const QByteArray &Data, QString &Text, QString &Error)
{
    Text.clear();
    Error.clear();
    if (Data.size() > MaxBytes) {
        Error = QStringLiteral("The file is too large.");
        return false;
    }
    if (!IsRtf(Data)) {
        Text = PlainText(Data);
        return true;
    }
    TRtfReader reader(Data);
    if (!reader.Parse()) {
        Error = reader.FError;
        return false;
    }
    Text = reader.FText;
    return true;
}

bool TRtfReader::Fail(const QString &Reason)
{
    FError = Reason;
    return false;
}

bool TRtfReader::Parse()
{
    const qsizetype size = FData.size();
    while (FPos < size && !FEnded) {
        const char c = FData[FPos++];
        switch (c) {
        case '{':
            if (FGroups.size() >= MaxDepth)
                return Fail(QStringLiteral("The file's groups are nested too deeply."));
            FGroups.append(FGroups.isEmpty() ? TGroupState{} : FGroups.last());
            FGroupStart = true;
            FFallbackLeft = 0;
            break;
        case '}':
            if (!FGroups.isEmpty())
                FGroups.removeLast();
            // Closing the outermost group ends the parse and whatever follows is ignored; a
            // closing brace with no group open ends it too.
            FEnded = FGroups.isEmpty();
            FFallbackLeft = 0;
            break;
        case '\\':
            if (!ControlWord())
                return false;
            break;
        case '\r':
        // Line breaks in the RTF source are only layout; lines in the text come from \par and
        // similar words.
        case '\n':
            break;
        default:
            FGroupStart = false;
            // Raw control codes in the file are no part of the text.
            if (uchar(c) >= 32 || c == '\t')
                AppendByte(uchar(c));
            break;
        }
    }
    return true;
}

// After a backslash: a control word (letters, an optional number, an optional blank) or a
// control symbol (one other character).
bool TRtfReader::ControlWord()
{
    const qsizetype size = FData.size();
    // A backslash as the last byte adds nothing.
    if (FPos >= size)
        return true;
    // Any non-letter after the backslash is a one-character control symbol such as \' or \{.
    if (!IsLetter(FData[FPos])) {
        ControlSymbol(FData[FPos++]);
        return true;
    }
    const qsizetype start = FPos;
    while (FPos < size && IsLetter(FData[FPos])) {
        // The check runs before each letter is taken, so a word of 32 letters passes and a 33rd
        // letter fails.
        if (FPos - start >= MaxWordLength)
            return Fail(QStringLiteral("The file holds an overlong control word."));
        ++FPos;
    }
    const QByteArray name = FData.mid(start, FPos - start);
    bool negative = false;
    if (FPos < size && FData[FPos] == '-') {
        negative = true;
        ++FPos;
    }
    const qsizetype digits = FPos;
    qint64 param = 0;
    while (FPos < size && IsDigit(FData[FPos])) {
        // At most ten digits are read, up to 9999999999, which qint64 holds; an eleventh digit
        // fails.
        if (FPos - digits >= 10)
            return Fail(QStringLiteral("The file holds an overlong number."));
        param = param * 10 + (FData[FPos++] - '0');
    }
    const bool hasParam = FPos > digits;
    if (negative)
        param = -param;
    // A single blank only ends the word and is not text.
    if (FPos < size && FData[FPos] == ' ')
        ++FPos;
    Word(name, hasParam, param);
    return true;
}

void TRtfReader::ControlSymbol(char Ch)
{
    // Every token clears the group-start mark, so only the first token of a group sees it set.
    const bool first = std::exchange(FGroupStart, false);
    switch (Ch) {
    case '*':
        // \* at the start of a group marks a destination to ignore, so the whole group is skipped.
        if (first && !FGroups.isEmpty())
            FGroups.last().Skip = true;
        break;
    case '\'': {
        const int high = FPos < FData.size() ? HexValue(FData[FPos]) : -1;
        const int low = FPos + 1 < FData.size() ? HexValue(FData[FPos + 1]) : -1;
        // Without two hex digits nothing is consumed, and the following bytes are read as ordinary
        // text.
        if (high < 0 || low < 0)
            break;
        FPos += 2;
        AppendByte(uchar(high * 16 + low));
        break;
    }
    case '\\':
    case '{':
    case '}':
        AppendByte(uchar(Ch));
        break;
    // \~ gives a no-break space; \_ gives a plain "-".
    case '~':
        AppendText(QStringLiteral("\u00A0"));
        break;
    case '_':
        AppendText(QStringLiteral("-"));
        break;
    case '\r':
    case '\n':
        AppendText(QStringLiteral("\n"));
        break;
    case '\t':
        AppendText(QStringLiteral("\t"));
        break;
    default: // \- (optional hyphen), \: and the rest show nothing
        break;
    }
}

void TRtfReader::Word(const QByteArray &Name, bool HasParam, qint64 Param)
{
    const bool first = std::exchange(FGroupStart, false);
    if (first && !FGroups.isEmpty() && SkippedDestinations().contains(Name)) {
        FGroups.last().Skip = true;
        return;
    }
    if (Name == "bin") {
        // Binary data belongs to a picture or an object; it is never text.
        const qsizetype skip = HasParam && Param > 0 ? qsizetype(std::min<qint64>(Param, FData.size() - FPos)) : 0;
        FPos += skip;
        return;
    }
    if (Name == "uc") {
        if (!FGroups.isEmpty())
            FGroups.last().Uc = int(std::clamp<qint64>(Param, 0, 10));
        return;
    }
    if (Name == "u" && HasParam) {
        const auto unit = char16_t(Param < 0 ? Param + 65536 : Param);
        AppendText(QString(QChar(unit)));
        FFallbackLeft = FGroups.isEmpty() ? 1 : FGroups.last().Uc;
        return;
    }
    static const QHash<QByteArray, QString> texts = {
        {"par", QStringLiteral("\n")},       {"line", QStringLiteral("\n")},
        {"sect", QStringLiteral("\n")},      {"page", QStringLiteral("\n")},
        {"row", QStringLiteral("\n")},       {"tab", QStringLiteral("\t")},
        {"cell", QStringLiteral("\t")},      {"emdash", QStringLiteral("\u2014")},
        {"endash", QStringLiteral("\u2013")}, {"bullet", QStringLiteral("\u2022")},
        {"lquote", QStringLiteral("\u2018")}, {"rquote", QStringLiteral("\u2019")},
        {"ldblquote", QStringLiteral("\u201C")}, {"rdblquote", QStringLiteral("\u201D")},
        {"emspace", QStringLiteral(" ")},    {"enspace", QStringLiteral(" ")},
    };
    // Control words missing from the table, such as \b or \fs24, produce no text.
    const auto text = texts.constFind(Name);
    if (text != texts.constEnd())
        AppendText(*text);
}

void TRtfReader::AppendText(const QString &Text)
{
    // Each call, whether one byte, one \'hh or a whole \par, uses up one fallback character, even
    // inside a skipped group.
    if (FFallbackLeft > 0) {
        --FFallbackLeft;
        return;
    }
    if (FGroups.isEmpty() || !FGroups.last().Skip)
        FText += Text;
}

void TRtfReader::AppendByte(uchar Byte)
{
    AppendText(QString(FromCp1252(Byte)));
}
