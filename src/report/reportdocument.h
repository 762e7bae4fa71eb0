#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A document as a sequence of blocks (headings, text, label/value fields, tables, a picture,
// signature lines), independent of the page it is drawn on; TReportPainter lays it out.
class TReportDocument {
public:
    using TFields = QList<QPair<QString, QString>>;

    struct TTable {
        QStringList Columns;
        QList<double> Widths;     // share of the text width per column, adding up to 1
        QList<QStringList> Rows;
        QList<bool> Marked;       // rows drawn shaded (differences)
    };

    struct TBlock {
        enum TKind { bkHeading, bkText, bkFields, bkTable, bkImage, bkSignatures };
        TKind Kind = bkText;
        QString Text;             // heading, text, or the caption under a picture
        bool Strong = false;      // text in bold (a summary line)
        TFields Fields;           // fields; for signatures the role and the name of each signer
        TTable Table;
        QImage Image;
    };

    QString Title;
    QString Brand;                // who issues the document, in every page header
    QString Footer;               // beside the page numbers (the module)
    QDateTime Created;

    void AddHeading(const QString &Text);
    void AddText(const QString &Text, bool Strong = false);
    void AddFields(const TFields &Fields);
    void AddTable(const TTable &Table);
    void AddImage(const QImage &Image, const QString &Caption);
    void AddSignatures(const TFields &Signers);

    const QList<TBlock> &Blocks() const { return FBlocks; }

private:
    QList<TBlock> FBlocks;
};
