/*
 * Turns the module's command list into fixed-width text lines and draws them page by page.
 * BuildLines skips maker commands, and password-protected ones the access code does not allow. It
 * places each value right-aligned or at a fixed column behind its name. Layout scales the design
 * positions to the printer. PrintParameterList draws a header, then as many body lines as
 * PageCapacity allows, repeating the header on each new page.
 */
#include "paramlistprinter.h"

#include "applinfo.h"
#include "ksvmodcommprot.h"
#include "modainparacmd.h"
#include "modccparacmd.h"
#include "modcommandlist.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

// Each body line starts as 25 blanks, with the name written from column 1.
constexpr int LineWidth = 25;
// Values of types 1 and 2 end in this column, counted from 1.
constexpr int ValueEndColumn = 24;
constexpr int ItemColumn = 19;   // analogue inputs and curve points
constexpr uint16_t MakerGroup = 1u << 6;
constexpr uint16_t PasswordGroup = 1u << 7;
// Positions are given for a 600 dpi printer and scaled to the printer's resolution.
constexpr double DesignDpi = 600.0;
constexpr int DesignX = 200;
constexpr int DesignY = 100;

// A value never overwrites the name: after a long name it follows one blank behind it.
int ValueColumn(const QString &Name, int Wanted)
{
    // Example: a 4-character name with Wanted 19 keeps 19. A 20-character name fills columns 1 to
    // 20, column 21 stays blank, and the value starts at 22.
    return std::max(Wanted, int(Name.size()) + 2);
}

QString NamedLine(const QString &Name)
{
    return TParamListPrinter::Replace(QString(LineWidth, u' '), 1, Name);
}

QFont PrintFont(const QString &Family, bool Fixed)
{
    QFont font(Family);
    font.setPointSize(10);
    if (Fixed) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

} // namespace

TParamListPrinter::TParamListPrinter(TKSVModCommProt *Engine, const TApplInfo *Info) : FEngine(Engine), FInfo(Info)
{
}

QString TParamListPrinter::Replace(const QString &Line, int Column, const QString &Text)
{
    QString line = Line;
    const int start = Column - 1;
    // A column beyond the line's end is first padded with blanks, so Text lands exactly at Column.
    // Example: "ab" with Column 5 and "X" gives "ab  X".
    if (line.size() < start)
        line += QString(start - line.size(), u' ');
    return line.left(start) + Text + line.mid(start + Text.size());
}

QStringList TParamListPrinter::BuildLines(const TModCommandList &List, uint16_t AccessCode)
{
    QStringList lines;
    for (int i = 0; i < List.Count(); ++i) {
        const auto *cmd = dynamic_cast<const TModCtrlCommand *>(List.Command(i));
        // The cast drops list entries that are not control commands. Commands with GCode bit 6 set
        // are never printed.
        if (!cmd || (cmd->GCode & MakerGroup))
            continue;
        // Commands with GCode bit 7 set are printed only when the access code has that bit too.
        // When the code can't be read, 0xFFFF lets them all through.
        if ((cmd->GCode & PasswordGroup) && !(AccessCode & PasswordGroup))
            continue;
        switch (cmd->CmdType()) {
        case 1:
        case 2: {
            const QString value = cmd->ValueText();
            // Right-aligns the value so it ends in column 24. Example: "12.5" has 4 characters and
            // starts at 25 - 4 = 21, filling columns 21 to 24.
            const int column = ValueColumn(cmd->Name, ValueEndColumn + 1 - int(value.size()));
            lines << Replace(NamedLine(cmd->Name), column, value);
            break;
        }
        case 7:
            lines << Replace(NamedLine(cmd->Name), ValueColumn(cmd->Name, ItemColumn), cmd->ValueText());
            break;
        case 6:
            if (const auto *curve = dynamic_cast<const TModCCParaCmd *>(cmd)) {
                // Writes one line per curve point, named "<name>:<point>", from MinPoint to
                // MaxPoint.
                for (int p = TModCCParaCmd::MinPoint; p <= TModCCParaCmd::MaxPoint; ++p) {
                    const QString name = cmd->Name + QLatin1Char(':') + QString::number(p);
                    lines << Replace(NamedLine(name), ValueColumn(name, ItemColumn), curve->PointText(p));
                }
            }
            break;
        default:
            break;
        }
    }
    return lines;
}

QString TParamListPrinter::HeaderLine1(const QString &Company, const QString &Product, int Page)
{
    return Company + QStringLiteral("   - ") + Product + QStringLiteral("   - Page ") + QString::number(Page);
}

QString TParamListPrinter::HeaderLine2(const QDateTime &Now)
{
    return QStringLiteral("Parameter List at: ") + QLocale::c().toString(Now, QStringLiteral("ddd, dd.MM.yyyy - hh:mm:ss"));
}

// Header and body positions on the printer's page; every page has the same.
TParamListPrinter::TLayout TParamListPrinter::Layout(QPrinter &Printer)
{
    const double scale = Printer.resolution() / DesignDpi;
    TLayout layout;
    layout.X = qRound(DesignX * scale);
    layout.Top = qRound(DesignY * scale);
    const int header = QFontMetrics(PrintFont(QStringLiteral("Arial"), false), &Printer).height();
    // The body starts below the header: two steps of 1.5 header lines each, then three header
    // lines of space. Example: at 600 dpi with a 50-pixel header font, 100 + 75 + 75 + 150 = 400.
    layout.BodyTop = layout.Top + 3 * header / 2 + 3 * header / 2 + 3 * header;
    // Kept at least 1 so the division in PageCapacity can never be by zero.
    layout.BodyLine = std::max(1, QFontMetrics(PrintFont(QStringLiteral("Courier New"), true), &Printer).height());
    layout.PageBottom = Printer.pageLayout().paintRectPixels(Printer.resolution()).height();
    return layout;
}

int TParamListPrinter::PageCapacity(QPrinter &Printer)
{
    const TLayout layout = Layout(Printer);
    // Example: PageBottom 6600, BodyTop 400 and BodyLine 50 give 124 lines. The result is at least
    // 1, even when the header fills the whole page.
    return std::max(1, (layout.PageBottom - layout.BodyTop) / layout.BodyLine);
}

void TParamListPrinter::DrawHeader(QPainter &Painter, const TLayout &Layout, int Page, const QDateTime &Now) const
{
    Painter.setFont(PrintFont(QStringLiteral("Arial"), false));
    const QFontMetrics metrics = Painter.fontMetrics();
    const int h = metrics.height();
    int y = Layout.Top;
    const auto text = [&](const QString &line) { Painter.drawText(Layout.X, y + metrics.ascent(), line); };
    // The header shows only the private-label names; without a TApplInfo both are empty.
    text(HeaderLine1(FInfo ? FInfo->ExtCompanyName : QString(), FInfo ? FInfo->ExtProductName : QString(), Page));
    y += 3 * h / 2;
    text(HeaderLine2(Now));
    y += 3 * h / 2;
    text(QStringLiteral("Module: ") + FEngine->ModId());
    // The fixed-pitch font is set last, so the body lines drawn after each header use it.
    Painter.setFont(PrintFont(QStringLiteral("Courier New"), true));
}

bool TParamListPrinter::PrintParameterList(QPrinter &Printer)
{
    const TModCommandList *list = FEngine->CmdList();
    if (!list || list->Count() == 0)
        return false;
    uint16_t code = 0;
    if (!FEngine->ReadAccessCode(code))
        code = 0xFFFF;
    const QStringList lines = BuildLines(*list, code);
    const QDateTime now = QDateTime::currentDateTime();
    const TLayout layout = Layout(Printer);
    const int capacity = PageCapacity(Printer);

    QPainter painter;
    // If painting cannot start, nothing is drawn, and true is still returned.
    if (!painter.begin(&Printer))
        return true; // nothing could be drawn: not reported
    int page = 1;
    DrawHeader(painter, layout, page, now);
    for (int i = 0, k = 0; i < lines.size(); ++i, ++k) {
        // k counts the lines on the current page. At capacity a new page starts with its header,
        // and k restarts at 0. If newPage fails, the remaining lines are dropped.
        if (k == capacity) {
            if (!Printer.newPage())
                break;
            DrawHeader(painter, layout, ++page, now);
            k = 0;
        }
        // Adding the ascent turns the line's top row into the baseline drawText expects.
        painter.drawText(layout.X, layout.BodyTop + k * layout.BodyLine + painter.fontMetrics().ascent(), lines[i]);
    }
    painter.end();
    return true;
}
