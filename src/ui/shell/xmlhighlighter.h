#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Colours XML: tags, attribute names, attribute values, comments and the declaration.
class TXmlHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TXmlHighlighter(QTextDocument *Document);

protected:
    void highlightBlock(const QString &Text) override;

private:
    QTextCharFormat FTag;
    QTextCharFormat FAttribute;
    QTextCharFormat FValue;
    QTextCharFormat FComment;
};
