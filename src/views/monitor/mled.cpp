/*
 * Draws a round LED whose colour comes from a fixed table indexed by the TLedColor value, and
 * whose brightness depends on the on flag. The setters repaint only on a real change. paintEvent
 * takes its colour from LampColor and adds an off-centre radial highlight only when lit. The press
 * handler accepts left-button presses so that the matching release comes to this widget, and
 * clicked() fires only when that release lands inside it.
 */
#include "mled.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <array>

namespace {

// Lit colours; the unlit lamp is the same hue at a fraction of the brightness.
const std::array<QColor, 4> LitColours = {QColor(255, 214, 0), QColor(255, 40, 30), QColor(40, 230, 60),
                                          QColor(60, 140, 255)};
constexpr int UnlitFactor = 300; // QColor::darker: 300 = a third of the brightness

} // namespace

TmLED::TmLED(QWidget *Parent) : QWidget(Parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TmLED::SetLedColor(TLedColor Color)
{
    if (Color == FColor)
        return;
    FColor = Color;
    update();
}

void TmLED::SetOn(bool On)
{
    if (On == FOn)
        return;
    FOn = On;
    update();
}

QColor TmLED::LampColor() const
{
    // The table is indexed by the enum value, so its order must stay yellow, red, green, blue, as
    // in TLedColor.
    const QColor lit = LitColours[FColor];
    return FOn ? lit : lit.darker(UnlitFactor);
}

QSize TmLED::sizeHint() const
{
    // Square, at least 16 px, and it grows with the widget's font height.
    const int side = std::max(16, fontMetrics().height() + 2);
    return {side, side};
}

void TmLED::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Largest square that fits, less 2 px so the 1 px outline is not clipped. For example, a 20×16
    // widget gives a 14 px lamp placed at x 3, y 1.
    const qreal side = std::min(width(), height()) - 2.0;
    const QRectF lamp((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const QColor colour = LampColor();
    if (FOn) {
        // The highlight centre is shifted up and left by a sixth of the side, with a radius of 0.6
        // of the side, so the white spot sits off-centre.
        QRadialGradient glow(lamp.center() - QPointF(side / 6, side / 6), side * 0.6);
        glow.setColorAt(0.0, Qt::white);
        glow.setColorAt(0.35, colour.lighter(130));
        glow.setColorAt(1.0, colour);
        painter.setBrush(glow);
    } else {
        painter.setBrush(colour);
    }
    painter.setPen(QPen(FOn ? colour.darker(160) : QColor(40, 40, 40), 1.0));
    painter.drawEllipse(lamp);
}

// Taking the press makes the release come here.
void TmLED::mousePressEvent(QMouseEvent *Event)
{
    Event->setAccepted(Event->button() == Qt::LeftButton);
}

void TmLED::mouseReleaseEvent(QMouseEvent *Event)
{
    // Other buttons go to the base handler, which leaves the event to the parent.
    if (Event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(Event);
    // A press dragged off the lamp and released outside it emits nothing.
    if (rect().contains(Event->position().toPoint()))
        emit clicked();
}
