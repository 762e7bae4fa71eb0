/*
 * Paints each tool bar picture with QPainter on a 24-unit square, using a small shared palette,
 * and packs it into a QIcon. Icon draws the same picture twice, onto pixmaps with device pixel
 * ratio 1 and 2, so the icon holds a sharp version for both ordinary and double-density screens.
 * Draw picks the painting routine for the requested glyph, and several routines build on the
 * shared screen and page shapes.
 */
#include "toolglyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Side of the square in logical pixels. Every coordinate in the drawing routines assumes it.
constexpr int GlyphSize = 24;
const QColor Ink(0x30, 0x3a, 0x48);
const QColor Accent(0x1f, 0x6f, 0xc0);
const QColor Good(0x2e, 0x9d, 0x3a);
const QColor Bad(0xc6, 0x28, 0x28);

// Both states draw the same plug and socket. Disconnected fills them with Bad and opens a 4-unit
// gap: the prongs end at 12 instead of 14, and the socket starts at 16 instead of 14. Connected
// fills them with Good and lets them touch.
void DrawPlug(QPainter &p, bool connected)
{
    const QColor colour = connected ? Good : Bad;
    const qreal gap = connected ? 0 : 4;
    p.setPen(QPen(Ink, 1.5));
    // Cable and plug on the left, socket on the right.
    p.drawLine(QPointF(1, 12), QPointF(5, 12));
    // The brush is set after the cable line, so it fills the plug body and the socket rectangle
    // drawn after it.
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(5, 7, 6, 10), 1.5, 1.5);
    p.drawLine(QPointF(11, 9.5), QPointF(14 - gap / 2, 9.5));
    p.drawLine(QPointF(11, 14.5), QPointF(14 - gap / 2, 14.5));
    p.drawRoundedRect(QRectF(14 + gap / 2, 6, 6, 12), 1.5, 1.5);
    p.drawLine(QPointF(20 + gap / 2, 12), QPointF(23, 12));
}

// Draws bold 12-pixel text centred in the whole glyph square. It changes the painter's font and
// pen, which stay in effect for anything drawn afterwards on the same painter.
void DrawText(QPainter &p, const QString &text, const QColor &colour)
{
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, GlyphSize, GlyphSize), Qt::AlignCenter, text);
}

// Draws a rounded screen frame filled with the given colour, with a short line below it. The
// monitor, scope and terminal glyphs draw their content inside the frame.
void DrawScreen(QPainter &p, const QColor &fill)
{
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2, 4, 20, 15), 2, 2);
    p.drawLine(QPointF(8, 21.5), QPointF(16, 21.5));
}

void DrawParamList(QPainter &p)
{
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 3, 18, 18));
    // The band is inset by half the pen width (0.75), so it covers the frame's inside without
    // painting over its border: 3 + 0.75 = 3.75, and 18 - 1.5 = 16.5.
    p.fillRect(QRectF(3.75, 3.75, 16.5, 4), Accent);
    // Three row lines and one column line divide the area below the band into a table.
    for (qreal y : {11.5, 15.5, 19.0})
        p.drawLine(QPointF(3, y), QPointF(21, y));
    p.drawLine(QPointF(9, 8), QPointF(9, 21));
}

void DrawMonitor(QPainter &p)
{
    DrawScreen(p, QColor(0x1c, 0x28, 0x36));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(QColor(0x7c, 0xe3, 0x8b));
    // The text uses the same rectangle as the screen frame, so it is centred inside the screen.
    p.drawText(QRectF(2, 4, 20, 15), Qt::AlignCenter, QStringLiteral("12.3"));
}

void DrawScope(QPainter &p)
{
    DrawScreen(p, QColor(0x1c, 0x28, 0x36));
    // Two cubic segments run from x 4 to x 20 through the centre line y 12. The first has its
    // control points at y 4 and the second at y 20, giving one period of a wave.
    QPainterPath wave;
    wave.moveTo(4, 12);
    wave.cubicTo(7, 4, 9, 4, 12, 12);
    wave.cubicTo(15, 20, 17, 20, 20, 12);
    p.setPen(QPen(QColor(0xff, 0xd2, 0x4a), 1.5));
    // No brush is used, so the open path is stroked only and not filled as a closed shape.
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

void DrawTerminal(QPainter &p)
{
    DrawScreen(p, QColor(0x1c, 0x28, 0x36));
    p.setPen(QPen(Qt::white, 1.5));
    // A prompt chevron followed by a cursor line, drawn in white on the dark screen.
    p.drawPolyline(QPolygonF({QPointF(6, 8), QPointF(9, 11), QPointF(6, 14)}));
    p.drawLine(QPointF(11, 15), QPointF(16, 15));
}

void DrawPage(QPainter &p)
{
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(Qt::white);
    // The page outline has a cut corner running from (15, 2) to (20, 7).
    p.drawPolygon(QPolygonF({QPointF(5, 2), QPointF(15, 2), QPointF(20, 7), QPointF(20, 22), QPointF(5, 22)}));
}

void DrawClear(QPainter &p)
{
    DrawPage(p);
    // A thicker Bad-coloured cross is drawn over the page.
    p.setPen(QPen(Bad, 2.2));
    p.drawLine(QPointF(9, 10), QPointF(16, 17));
    p.drawLine(QPointF(16, 10), QPointF(9, 17));
}

void DrawOpen(QPainter &p)
{
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(QColor(0xf2, 0xc0, 0x4c));
    // First the folder's back with its tab, then a lighter front flap drawn over it. The flap
    // slants from x 5 at its top to x 2 at its bottom.
    p.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(9, 6), QPointF(11, 8), QPointF(20, 8), QPointF(20, 19),
                             QPointF(2, 19)}));
    p.setBrush(QColor(0xf8, 0xd8, 0x7c));
    p.drawPolygon(QPolygonF({QPointF(5, 11), QPointF(23, 11), QPointF(20, 19), QPointF(2, 19)}));
}

void DrawSave(QPainter &p)
{
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(Accent);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
    p.setBrush(Qt::white);
    // Two white rectangles are drawn inside the filled square.
    p.drawRect(QRectF(7, 3, 10, 6));
    p.drawRect(QRectF(6, 13, 12, 8));
}

void DrawPrint(QPainter &p)
{
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 2, 10, 7));
    p.setBrush(QColor(0x9a, 0xa5, 0xb1));
    p.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 14, 10, 8));
}

void DrawSettings(QPainter &p)
{
    p.setPen(QPen(Ink, 1.5));
    // Each pair holds a line's y and its knob's x, so the three knobs sit at different positions
    // along their lines.
    const std::array<std::pair<qreal, qreal>, 3> sliders = {{{6, 15}, {12, 7}, {18, 12}}};
    for (const auto &[y, knob] : sliders) {
        p.drawLine(QPointF(3, y), QPointF(21, y));
        p.setBrush(Accent);
        p.drawEllipse(QPointF(knob, y), 2.6, 2.6);
    }
}

void DrawPassword(QPainter &p)
{
    p.setPen(QPen(Ink, 2));
    p.setBrush(Qt::NoBrush);
    // QPainter arcs take angles in sixteenths of a degree, so 0 to 180 * 16 draws the upper half
    // of the ellipse. The two short lines extend the arc's ends down to the body at y 11.
    p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
    p.drawLine(QPointF(7, 9), QPointF(7, 11));
    p.drawLine(QPointF(17, 9), QPointF(17, 11));
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(QColor(0xf2, 0xc0, 0x4c));
    p.drawRoundedRect(QRectF(4, 11, 16, 11), 2, 2);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(12, 16), 1.6, 1.6);
}

// There is one case per enumerator and no default. A value outside the enum draws nothing and
// leaves the pixmap transparent.
void Draw(QPainter &p, TToolGlyphs::TGlyph glyph)
{
    switch (glyph) {
    case TToolGlyphs::tgConnected: DrawPlug(p, true); break;
    case TToolGlyphs::tgDisconnected: DrawPlug(p, false); break;
    case TToolGlyphs::tgIdentify: DrawText(p, QStringLiteral("ID"), Accent); break;
    case TToolGlyphs::tgParamList: DrawParamList(p); break;
    case TToolGlyphs::tgMonitor: DrawMonitor(p); break;
    case TToolGlyphs::tgScope: DrawScope(p); break;
    case TToolGlyphs::tgTerminal: DrawTerminal(p); break;
    case TToolGlyphs::tgClearTerminal: DrawClear(p); break;
    case TToolGlyphs::tgOpen: DrawOpen(p); break;
    case TToolGlyphs::tgSave: DrawSave(p); break;
    case TToolGlyphs::tgPrint: DrawPrint(p); break;
    case TToolGlyphs::tgSettings: DrawSettings(p); break;
    case TToolGlyphs::tgPassword: DrawPassword(p); break;
    }
}

} // namespace

QIcon TToolGlyphs::Icon(TGlyph Glyph)
{
    QIcon icon;
    for (const qreal scale : {1.0, 2.0}) {
        // The pixmap is 24 × scale device pixels, but with the ratio set the painter still works
        // in 24 logical units. The drawing routines therefore need no scaling.
        QPixmap pixmap(QSize(GlyphSize, GlyphSize) * scale);
        pixmap.setDevicePixelRatio(scale);
        // A new QPixmap's content is undefined, so it is filled transparent before drawing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        Draw(painter, Glyph);
        // Painting is ended before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
