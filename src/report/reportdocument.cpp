/*
 * Collects report content as blocks: each Add method fills one TBlock of its kind and appends it,
 * so blocks keep the order of the calls. A painter later reads them back through Blocks().
 */
#include "reportdocument.h"

void TReportDocument::AddHeading(const QString &Text)
{
    TBlock block;
    block.Kind = TBlock::bkHeading;
    block.Text = Text;
    FBlocks << block;
}

void TReportDocument::AddText(const QString &Text, bool Strong)
{
    TBlock block;
    block.Kind = TBlock::bkText;
    block.Text = Text;
    block.Strong = Strong;
    FBlocks << block;
}

void TReportDocument::AddFields(const TFields &Fields)
{
    TBlock block;
    block.Kind = TBlock::bkFields;
    block.Fields = Fields;
    FBlocks << block;
}

void TReportDocument::AddTable(const TTable &Table)
{
    TBlock block;
    block.Kind = TBlock::bkTable;
    block.Table = Table;
    FBlocks << block;
}

// The caption is kept in the block's Text field, which other kinds use for their own text.
void TReportDocument::AddImage(const QImage &Image, const QString &Caption)
{
    TBlock block;
    block.Kind = TBlock::bkImage;
    block.Image = Image;
    block.Text = Caption;
    FBlocks << block;
}

void TReportDocument::AddSignatures(const TFields &Signers)
{
    TBlock block;
    block.Kind = TBlock::bkSignatures;
    block.Fields = Signers;
    FBlocks << block;
}
