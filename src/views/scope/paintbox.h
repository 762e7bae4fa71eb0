#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// A plain drawing surface whose painting and mouse handling belong to whoever hooks the events.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    using TPaintEvent = std::function<void(TPaintBox *Sender, QPainter &Canvas)>;
    // Buttons held and keyboard modifiers at the event, and the position.
    using TMouseEvent = std::function<void(TPaintBox *Sender, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                                           Qt::KeyboardModifiers Modifiers, int X, int Y)>;
    using TResizeEvent = std::function<void(TPaintBox *Sender)>;

    explicit TPaintBox(QWidget *Parent = nullptr);

    TPaintEvent OnPaint;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TResizeEvent OnResize;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
};
