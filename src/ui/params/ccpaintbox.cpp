#include "ccpaintbox.h"

#include "ccmapping.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int GrabDistance = 6;
constexpr int PointRadius = 4;
constexpr int LabelRoom = 34;  // widest scale label, in pixels
constexpr int LabelRight = 37; // Y labels end left of the horizontal axis (from x = 40)

} // namespace

TCCPaintBox::TCCPaintBox(QWidget *parent)
    : QWidget(parent), FBackground(CCDrawingWidth, CCDrawingHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("PBoxCC"));
    setFixedSize(CCDrawingWidth, CCDrawingHeight);
    setCursor(Qt::CrossCursor);
    DrawScale();
}

void TCCPaintBox::DrawScale()
{
    const int w = FBackground.width();
    const int h = FBackground.height();
    FBackground.fill(palette().color(QPalette::Button));
    QPainter p(&FBackground);
    p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
    for (int i = 0; i <= 10; ++i) {
        const int y = i * (h - 40) / 10 + 10;
        p.drawLine(45, y, w - 10, y);
        const int x = i * (w - 55) / 10 + 45;
        p.drawLine(x, 10, x, h - 30);
    }
    // The labels sit 40 pixels apart: the font is the widget's, made small enough that the
    // widest label keeps a gap to its neighbours. Y labels end left of the scale, centred on
    // their line; X labels are centred under their line and stay inside the drawing.
    QFont font = this->font();
    for (int pixels = 11; pixels > 7; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(QStringLiteral("-10000")) <= LabelRoom)
            break;
    }
    p.setFont(font);
    p.setPen(Qt::black);
    const int lineHeight = p.fontMetrics().height();
    for (int i = 0; i <= 10; ++i) {
        const int y = i * (h - 40) / 10 + 10;
        p.drawText(QRect(0, y - lineHeight / 2, LabelRight, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(10000 - 2000 * i));
        const int x = i * (w - 55) / 10 + 45;
        const QString text = QString::number(2000 * i - 10000);
        const int width = p.fontMetrics().horizontalAdvance(text);
        const int left = std::clamp(x - width / 2, 0, w - width - 1);
        p.drawText(QRect(left, 415, width + 1, lineHeight), Qt::AlignLeft | Qt::AlignTop, text);
    }
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    const int axisX = (w - 55) / 2 + 45;
    const int axisY = (h - 40) / 2 + 10;
    p.drawLine(axisX, 5, axisX, h - 25);
    p.drawLine(40, axisY, w - 5, axisY);
}

void TCCPaintBox::SetScreenPoint(int k, QPoint pixel)
{
    FScreenPoints.at(k) = pixel;
    update();
}

void TCCPaintBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, FBackground);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2)); // navy
    p.drawPolyline(FScreenPoints.data(), int(FScreenPoints.size()));
    p.setPen(QPen(Qt::red, 1));
    p.setBrush(Qt::NoBrush);
    for (const QPoint &point : FScreenPoints)
        p.drawEllipse(point, PointRadius, PointRadius);
}

int TCCPaintBox::PointNear(QPoint pos) const
{
    for (int k = 0; k < PointCount; ++k) {
        const QPoint d = FScreenPoints[k] - pos;
        if (d.x() * d.x() + d.y() * d.y() <= GrabDistance * GrabDistance)
            return k;
    }
    return -1;
}

// The ends keep their x; inner points stay between their neighbours; y stays on the scale.
QPoint TCCPaintBox::DragLimited(int k, QPoint pos) const
{
    int x = pos.x();
    if (k == 0)
        x = CCPixelRight;
    else if (k == PointCount - 1)
        x = CCPixelLeft;
    else
        x = std::max(std::min(x, FScreenPoints[k - 1].x()), FScreenPoints[k + 1].x());
    const int y = std::clamp(pos.y(), CCPixelTop, CCPixelBottom);
    return {x, y};
}

void TCCPaintBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Grabbing does not move the point: the drawing keeps showing what the table holds.
    FDragIndex = PointNear(event->position().toPoint());
    if (FDragIndex >= 0)
        emit DragStarted(FDragIndex);
}

void TCCPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        FDragIndex = -1;
        return;
    }
    if (FDragIndex < 0)
        return;
    SetScreenPoint(FDragIndex, DragLimited(FDragIndex, event->position().toPoint()));
    emit PointDragged(FDragIndex);
}

void TCCPaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FDragIndex = -1;
}
