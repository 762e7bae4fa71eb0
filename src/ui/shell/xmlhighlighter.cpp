/*
 * Colours XML one block at a time, where a block is a line of the plain text view, in three
 * passes: tags, then attribute names and values, then comments. Each later pass overrides the
 * formats set by the earlier ones. The block state carries an open comment over into the next
 * line.
 */
#include "xmlhighlighter.h"

#include <QRegularExpression>

namespace {
enum TBlockState { bsNormal = 0, bsInComment = 1 };
}

TXmlHighlighter::TXmlHighlighter(QTextDocument *Document) : QSyntaxHighlighter(Document)
{
    FTag.setForeground(QColor(0x00, 0x00, 0x99));
    FTag.setFontWeight(QFont::Bold);
    FAttribute.setForeground(QColor(0x99, 0x33, 0x00));
    FValue.setForeground(QColor(0x00, 0x77, 0x00));
    FComment.setForeground(Qt::gray);
    FComment.setFontItalic(true);
}

void TXmlHighlighter::highlightBlock(const QString &Text)
{
    // The tag pattern matches "<", "</", "<?" or "<!" followed by a name, or one of the closers
    // ">", "/>" and "?>". In <a x="1"/>, both "<a" and "/>" are coloured.
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z_?!][^\\s>/]*|/?[?]?>"));
    static const QRegularExpression attribute(QStringLiteral("([A-Za-z_:][-\\w.:]*)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    for (auto it = tag.globalMatch(Text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), FTag);
    }
    for (auto it = attribute.globalMatch(Text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart(1)), int(m.capturedLength(1)), FAttribute);
        setFormat(int(m.capturedStart(2)), int(m.capturedLength(2)), FValue);
    }
    // Comments, also over several lines.
    setCurrentBlockState(bsNormal);
    // When the previous line ended inside a comment, colouring starts at column 0.
    int start = previousBlockState() == bsInComment ? 0 : int(Text.indexOf(QLatin1String("<!--")));
    while (start >= 0) {
        const int end = int(Text.indexOf(QLatin1String("-->"), start));
        if (end < 0) {
            setFormat(start, int(Text.size()) - start, FComment);
            // An unclosed comment colours the rest of the line and marks the block, so the next
            // line continues the comment.
            setCurrentBlockState(bsInComment);
            return;
        }
        setFormat(start, end + 3 - start, FComment);
        // The search resumes after "-->", so several comments on one line are all coloured.
        start = int(Text.indexOf(QLatin1String("<!--"), end + 3));
    }
}
