/*
 * Draws a TReportDocument onto a paged device. Layout walks the blocks in order and keeps a
 * running Y in a TRun, starting a new page through Ensure or BeginPage whenever the next piece
 * would cross the bottom margin. Paint runs Layout twice with identical measurements: first
 * without a painter, only to count the pages, then with a painter, so each page frame can print
 * "Page N of M". Every measure in points passes through Points, which converts it to device
 * pixels. WritePdf wraps all of this around a save file, so a failed run leaves any existing file
 * unchanged.
 */
#include "reportpainter.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>

namespace {

// Sizes in points. Each one is converted to device pixels through Points before it is used.
constexpr double BodyPt = 9.0;
constexpr double SmallPt = 7.5;
constexpr double HeadingPt = 12.0;
constexpr double TitlePt = 18.0;
constexpr double CellPaddingPt = 2.5;
const QColor HeaderShade(0xe4, 0xe8, 0xee);
const QColor MarkShade(0xff, 0xf0, 0xb3);
const QColor RuleColor(0x9a, 0xa3, 0xad);
const QColor Ink(0x1a, 0x1a, 0x1a);

} // namespace

QFont TReportPainter::Font(double PointSize, bool Bold) const
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(PointSize);
    font.setBold(Bold);
    // No ligatures: "off" stays three letters for whoever searches or copies the text.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// 72 points per inch. Example: on a device with 1200 dpi, 9 points give 9 × 1200 / 72 = 150
// pixels.
double TReportPainter::Points(const TRun &Run, double Pt) const
{
    return Pt * Run.Device->logicalDpiY() / 72.0;
}

// Lines are stacked one under another by QTextLayout, and their heights are added up. The width is
// held at 1 or more so that a zero or negative column still lays out. Empty text still counts as
// one line, so empty cells and fields keep their height.
double TReportPainter::Wrapped(TRun &Run, const QString &Text, const QFont &Font, double X, double Y, double Width,
                               bool Draw) const
{
    QTextLayout layout(Text, Font, Run.Device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, Width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    if (Text.isEmpty())
        height = QFontMetricsF(Font, Run.Device).height();
    if (Draw && Run.Painter) {
        Run.Painter->setPen(Ink);
        layout.draw(Run.Painter, QPointF(X, Y));
    }
    return height;
}

bool TReportPainter::Paint(QPagedPaintDevice &Device)
{
    TRun measure;
    measure.Device = &Device;
    Layout(measure);
    // Has to be known before the drawing run, because DrawPageFrame prints it on every page.
    FPages = measure.Page;

    QPainter painter;
    if (!painter.begin(&Device))
        return false;
    TRun draw;
    draw.Device = &Device;
    draw.Painter = &painter;
    // Same code and same measurements as the counting run, so page breaks fall in the same places
    // and the total that was printed stays correct.
    Layout(draw);
    painter.end();
    // Failed is set when the device refused a new page. The run then stops at the next block.
    return !draw.Failed;
}

void TReportPainter::Layout(TRun &Run)
{
    const double small = QFontMetricsF(Font(SmallPt), Run.Device).height();
    Run.Width = Run.Device->width();
    // Top and Bottom keep space for the page header and footer: 2.2 small lines plus 10 points
    // above the body, and 2.2 small lines plus 6 points below it.
    Run.Top = 2.2 * small + Points(Run, 10);
    Run.Bottom = Run.Device->height() - 2.2 * small - Points(Run, 6);
    BeginPage(Run);
    TitleBlock(Run);
    const QList<TReportDocument::TBlock> &blocks = FDocument.Blocks();
    for (int i = 0; i < blocks.size(); ++i) {
        const TReportDocument::TBlock &block = blocks[i];
        if (Run.Failed)
            return;
        switch (block.Kind) {
        case TReportDocument::TBlock::bkHeading:
            // The heading is given the lead height of the block that follows it. The last block
            // gets 0.
            Heading(Run, block.Text, i + 1 < blocks.size() ? LeadHeight(Run, blocks[i + 1]) : 0);
            break;
        case TReportDocument::TBlock::bkText:
            Text(Run, block.Text, block.Strong);
            break;
        case TReportDocument::TBlock::bkFields:
            Fields(Run, block.Fields);
            break;
        case TReportDocument::TBlock::bkTable:
            Table(Run, block.Table);
            break;
        case TReportDocument::TBlock::bkImage:
            Image(Run, block.Image, block.Text);
            break;
        case TReportDocument::TBlock::bkSignatures:
            Signatures(Run, block.Fields);
            break;
        }
    }
}

void TReportPainter::BeginPage(TRun &Run)
{
    // The device already has its first page. New pages are requested only in the drawing run; the
    // counting run just increments Page.
    if (Run.Page > 0 && Run.Painter && !static_cast<QPagedPaintDevice *>(Run.Device)->newPage()) {
        Run.Failed = true;
        return;
    }
    ++Run.Page;
    Run.Y = Run.Top;
    DrawPageFrame(Run);
}

void TReportPainter::Ensure(TRun &Run, double Height)
{
    // At the top of a page nothing moves: a block taller than the whole body area is placed there
    // and runs past Bottom, instead of starting empty pages without end.
    if (Run.Y + Height > Run.Bottom && Run.Y > Run.Top)
        BeginPage(Run);
}

void TReportPainter::DrawPageFrame(TRun &Run) const
{
    QPainter *p = Run.Painter;
    if (!p)
        return;
    const QFont small = Font(SmallPt);
    const QFontMetricsF metrics(small, Run.Device);
    const double line = metrics.height();
    p->setFont(small);
    p->setPen(Ink);
    const QString date = QLocale::c().toString(FDocument.Created, QStringLiteral("dd.MM.yyyy"));
    const QRectF head(0, 0, Run.Width, line);
    p->drawText(head, Qt::AlignLeft | Qt::AlignVCenter, FDocument.Brand);
    p->drawText(head, Qt::AlignHCenter | Qt::AlignVCenter, FDocument.Title);
    p->drawText(head, Qt::AlignRight | Qt::AlignVCenter, date);
    p->setPen(QPen(RuleColor, Points(Run, 0.6)));
    p->drawLine(QPointF(0, 1.4 * line), QPointF(Run.Width, 1.4 * line));

    const double height = Run.Device->height();
    p->drawLine(QPointF(0, height - 1.6 * line), QPointF(Run.Width, height - 1.6 * line));
    p->setPen(Ink);
    const QRectF foot(0, height - line, Run.Width, line);
    // The footer is shortened to 70% of the width so that the page number on the right stays
    // readable.
    p->drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(FDocument.Footer, Qt::ElideRight, Run.Width * 0.7));
    p->drawText(foot, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1 of %2").arg(Run.Page).arg(FPages));
}

void TReportPainter::TitleBlock(TRun &Run)
{
    // Layout calls this once, so the large title appears only on the first page.
    const double height = Wrapped(Run, FDocument.Title, Font(TitlePt, true), 0, Run.Y, Run.Width, true);
    Run.Y += height + Points(Run, 8);
}

// What must follow a heading on its page: a picture whole, a table's header and first row,
// otherwise a few lines.
double TReportPainter::LeadHeight(TRun &Run, const TReportDocument::TBlock &Block)
{
    switch (Block.Kind) {
    case TReportDocument::TBlock::bkImage:
        return ImageSize(Run, Block.Image).height();
    case TReportDocument::TBlock::bkTable:
        return TableRow(Run, Block.Table.Columns, Block.Table.Widths, true, false, false) +
               (Block.Table.Rows.isEmpty() ? 0 : TableRow(Run, Block.Table.Rows.first(), Block.Table.Widths, false, false, false));
    default:
        return 4 * QFontMetricsF(Font(BodyPt), Run.Device).height();
    }
}

void TReportPainter::Heading(TRun &Run, const QString &Text, double Following)
{
    const QFont font = Font(HeadingPt, true);
    // No space above a heading that starts a page.
    const double before = Run.Y > Run.Top ? Points(Run, 10) : 0;
    const double height = Wrapped(Run, Text, font, 0, 0, Run.Width, false);
    // A heading never stays alone at the foot of a page.
    Ensure(Run, before + height + Points(Run, 4) + Following);
    // Checked again after Ensure. If it began a new page, Y is back at Top and the space is
    // dropped.
    Run.Y += Run.Y > Run.Top ? before : 0;
    Wrapped(Run, Text, font, 0, Run.Y, Run.Width, true);
    Run.Y += height + Points(Run, 4);
}

void TReportPainter::Text(TRun &Run, const QString &Text, bool Strong)
{
    const QFont font = Font(BodyPt, Strong);
    const double height = Wrapped(Run, Text, font, 0, 0, Run.Width, false);
    Ensure(Run, height);
    Wrapped(Run, Text, font, 0, Run.Y, Run.Width, true);
    Run.Y += height + Points(Run, 4);
}

void TReportPainter::Fields(TRun &Run, const TReportDocument::TFields &Fields)
{
    // The label takes a quarter of the width. The row is as tall as the taller of the label and
    // the wrapped value.
    const double labelWidth = Run.Width * 0.25;
    const double gap = Points(Run, 6);
    for (const auto &[label, value] : Fields) {
        const double height = std::max(Wrapped(Run, label, Font(BodyPt, true), 0, 0, labelWidth, false),
                                       Wrapped(Run, value, Font(BodyPt), 0, 0, Run.Width - labelWidth - gap, false));
        Ensure(Run, height);
        Wrapped(Run, label, Font(BodyPt, true), 0, Run.Y, labelWidth, true);
        Wrapped(Run, value, Font(BodyPt), labelWidth + gap, Run.Y, Run.Width - labelWidth - gap, true);
        Run.Y += height + Points(Run, 1.5);
    }
    Run.Y += Points(Run, 4);
}

// Height is the tallest wrapped cell plus padding above and below. Columns missing from Widths
// count as width 0. When Draw is false or there is no painter, the row is only measured.
double TReportPainter::TableRow(TRun &Run, const QStringList &Cells, const QList<double> &Widths, bool Header,
                                bool Marked, bool Draw)
{
    const QFont font = Font(BodyPt, Header);
    const double pad = Points(Run, CellPaddingPt);
    double height = 0;
    for (int c = 0; c < Cells.size(); ++c)
        height = std::max(height, Wrapped(Run, Cells[c], font, 0, 0, Widths.value(c) * Run.Width - 2 * pad, false));
    height += 2 * pad;
    if (!Draw || !Run.Painter)
        return height;
    QPainter *p = Run.Painter;
    const QRectF row(0, Run.Y, Run.Width, height);
    if (Header)
        p->fillRect(row, HeaderShade);
    else if (Marked)
        p->fillRect(row, MarkShade);
    double x = 0;
    for (int c = 0; c < Cells.size(); ++c) {
        Wrapped(Run, Cells[c], font, x + pad, Run.Y + pad, Widths.value(c) * Run.Width - 2 * pad, true);
        x += Widths.value(c) * Run.Width;
    }
    // The rule under the header row is thicker than the rule under body rows.
    p->setPen(QPen(RuleColor, Points(Run, Header ? 0.8 : 0.3)));
    p->drawLine(row.bottomLeft(), row.bottomRight());
    return height;
}

void TReportPainter::Table(TRun &Run, const TReportDocument::TTable &Table)
{
    const double header = TableRow(Run, Table.Columns, Table.Widths, true, false, false);
    const auto drawHeader = [&] {
        TableRow(Run, Table.Columns, Table.Widths, true, false, true);
        Run.Y += header;
    };
    const double first = Table.Rows.isEmpty() ? 0 : TableRow(Run, Table.Rows.first(), Table.Widths, false, false, false);
    // The header is kept together with the first row, so a header never sits alone at the foot of
    // a page.
    Ensure(Run, header + first);
    drawHeader();
    for (int r = 0; r < Table.Rows.size() && !Run.Failed; ++r) {
        const bool marked = Table.Marked.value(r);
        const double height = TableRow(Run, Table.Rows[r], Table.Widths, false, marked, false);
        // Each row that does not fit starts a new page, and the header row is repeated there. A
        // row taller than a whole page is still drawn, overrunning the bottom.
        if (Run.Y + height > Run.Bottom) {
            BeginPage(Run);
            drawHeader();
        }
        TableRow(Run, Table.Rows[r], Table.Widths, false, marked, true);
        Run.Y += height;
    }
    Run.Y += Points(Run, 6);
}

// A picture at most as large as on the screen, within the text width and three quarters of
// the page's height.
QSizeF TReportPainter::ImageSize(const TRun &Run, const QImage &Picture) const
{
    if (Picture.isNull())
        return {};
    // At most the screen size, taken as 96 dpi. Example: a 600 × 400 picture on a 96 dpi device
    // with a text width of 700 stays 600 × 400. If the height were above 75% of the body, both
    // sides would shrink by the same factor. The max(1, …) keeps a zero-width picture from
    // dividing by zero.
    const double maxHeight = (Run.Bottom - Run.Top) * 0.75;
    double width = std::min<double>(Run.Width, Picture.width() * Run.Device->logicalDpiX() / 96.0);
    double height = width * Picture.height() / std::max(1, Picture.width());
    if (height > maxHeight) {
        width *= maxHeight / height;
        height = maxHeight;
    }
    return {width, height};
}

void TReportPainter::Image(TRun &Run, const QImage &Picture, const QString &Caption)
{
    if (Picture.isNull())
        return;
    const double width = ImageSize(Run, Picture).width();
    const double height = ImageSize(Run, Picture).height();
    const QFont font = Font(SmallPt);
    const double caption = Caption.isEmpty() ? 0 : Wrapped(Run, Caption, font, 0, 0, Run.Width, false);
    // The picture and its caption are kept together on one page.
    Ensure(Run, height + caption + Points(Run, 4));
    if (Run.Painter) {
        const QRectF target(0, Run.Y, width, height);
        Run.Painter->drawImage(target, Picture);
        Run.Painter->setPen(QPen(RuleColor, Points(Run, 0.5)));
        Run.Painter->drawRect(target);
    }
    Run.Y += height + Points(Run, 4);
    if (!Caption.isEmpty()) {
        Wrapped(Run, Caption, font, 0, Run.Y, Run.Width, true);
        Run.Y += caption + Points(Run, 4);
    }
}

void TReportPainter::Signatures(TRun &Run, const TReportDocument::TFields &Signers)
{
    const QFont font = Font(BodyPt);
    const QFont bold = Font(BodyPt, true);
    const double line = QFontMetricsF(font, Run.Device).height();
    const double gap = Points(Run, 18);
    // The width minus the gaps is split evenly among the signers. Example: with a width of 1000, a
    // gap of 50 and two signers, each column is 475. With no signers the division is by 1.
    const double column = (Run.Width - gap * (Signers.size() - 1)) / std::max<qsizetype>(1, Signers.size());
    // Six body lines per block: the name line, room to write, the rule at four lines, then the
    // labels under it.
    const double height = 6 * line;
    Ensure(Run, height);
    double x = 0;
    for (const auto &[role, name] : Signers) {
        Wrapped(Run, role + QStringLiteral(": ") + name, bold, x, Run.Y, column, true);
        // Room to write, then a rule with its label under it: date left, signature right.
        const double rule = Run.Y + 4 * line;
        if (Run.Painter) {
            Run.Painter->setPen(QPen(Ink, Points(Run, 0.5)));
            Run.Painter->drawLine(QPointF(x, rule), QPointF(x + column * 0.3, rule));
            Run.Painter->drawLine(QPointF(x + column * 0.38, rule), QPointF(x + column, rule));
        }
        Wrapped(Run, QStringLiteral("Date"), Font(SmallPt), x, rule + Points(Run, 2), column * 0.3, true);
        Wrapped(Run, QStringLiteral("Signature"), Font(SmallPt), x + column * 0.38, rule + Points(Run, 2),
                column * 0.62, true);
        x += column + gap;
    }
    Run.Y += height;
}

bool TReportPainter::WritePdf(const TReportDocument &Document, const QString &Path, QString &Error, int *Pages)
{
    // QSaveFile writes to a temporary file. Only commit replaces the target, and cancelWriting
    // discards the temporary file, so a failed write leaves an existing file as it was.
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly)) {
        Error = file.errorString();
        return false;
    }
    bool drawn = false;
    {
        // The writer and painter live in their own scope, so both are destroyed before the file is
        // committed or cancelled.
        QPdfWriter writer(&file);
        writer.setTitle(Document.Title);
        writer.setCreator(Document.Brand);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Left margin 18 mm, the other three 15 mm.
        writer.setPageMargins(QMarginsF(18, 15, 15, 15), QPageLayout::Millimeter);
        TReportPainter painter(Document);
        drawn = painter.Paint(writer);
        if (Pages)
            *Pages = painter.PageCount();
    }
    if (!drawn) {
        file.cancelWriting();
        Error = QStringLiteral("the pages could not be drawn");
        return false;
    }
    if (!file.commit()) {
        Error = file.errorString();
        return false;
    }
    return true;
}
