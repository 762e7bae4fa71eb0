#pragma once

#include <QImage>
#include <QWidget>

#include <array>

// The drawing of a characteristic curve: the scale drawn once into a background image, the
// 21 points as a polyline with circles, and dragging of a point with the left mouse button.
// Point k belongs to table row k + 1 and to curve point 10 - k.
class TCCPaintBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int PointCount = 21;

    explicit TCCPaintBox(QWidget *parent = nullptr);

    QPoint ScreenPoint(int k) const { return FScreenPoints.at(k); }
    void SetScreenPoint(int k, QPoint pixel);
    int DragIndex() const { return FDragIndex; }
    void ResetDrag() { FDragIndex = -1; }
    const QImage &Background() const { return FBackground; }

signals:
    // Point k was moved by the mouse to its new ScreenPoint.
    void PointDragged(int k);
    // A drag starts on point k.
    void DragStarted(int k);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void DrawScale();
    int PointNear(QPoint pos) const;
    QPoint DragLimited(int k, QPoint pos) const;

    QImage FBackground;
    std::array<QPoint, PointCount> FScreenPoints{};
    int FDragIndex = -1;
};
