/*
 * Builds an RTF document by hand: Write emits a fixed header with one font-table entry and the
 * font size, then passes each character to AppendChar, turning line ends into \par.
 */
#include "rtfwriter.h"

namespace {

// The byte a reader without Unicode support shows instead: the Latin-1 range, else "?".
QByteArray Fallback(char16_t ch)
{
    if (ch >= 0xA0 && ch <= 0xFF)
        return QByteArray("\\'") + QByteArray::number(int(ch), 16).rightJustified(2, '0');
    return QByteArray("?");
}

QByteArray FontNameText(const QString &name)
{
    QByteArray text;
    for (QChar c : name)
        if (c.unicode() >= 32 && c.unicode() < 127 && c != u';' && c != u'\\' && c != u'{' && c != u'}')
            text += char(c.unicode());
    return text.isEmpty() ? QByteArray("Courier New") : text;
}

} // namespace

QByteArray TRtfWriter::Write(const QString &Text, const QString &FontName, int PointSize)
{
    QByteArray out;
    out.reserve(Text.size() + 256);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 ";
    out += FontNameText(FontName);
    out += ";}}\n\\viewkind4\\pard\\plain\\f0\\fs";
    // \fs counts half points: 10 points give \fs20; sizes below 1 are raised to 1.
    out += QByteArray::number(std::max(1, PointSize) * 2);
    out += ' ';
    QString text = Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar c : text) {
        const char16_t ch = c.unicode();
        if (ch == u'\n' || ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            out += "\\par\n";
        else
            AppendChar(out, ch);
    }
    out += "}\n";
    return out;
}

void TRtfWriter::AppendChar(QByteArray &Out, char16_t Ch)
{
    if (Ch == u'\\' || Ch == u'{' || Ch == u'}') {
        Out += '\\';
        Out += char(Ch);
    } else if (Ch == u'\t') {
        Out += "\\tab ";
    } else if (Ch < 32) {
        // Other control codes the module sent stay in the text as bytes.
        Out += "\\'" + QByteArray::number(int(Ch), 16).rightJustified(2, '0');
    } else if (Ch < 127) {
        Out += char(Ch);
    } else {
        // \u takes a signed 16-bit number.
        Out += "\\u" + QByteArray::number(int(int16_t(Ch))) + Fallback(Ch);
    }
}
