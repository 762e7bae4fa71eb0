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
    // Wheel turned by Delta (120 per notch, positive away from the user) over (X, Y).
    using TWheelEvent =
        std::function<void(TPaintBox *Sender, int Delta, Qt::KeyboardModifiers Modifiers, int X, int Y)>;
    // True when the key was used.
    using TKeyEvent = std::function<bool(TPaintBox *Sender, int Key, Qt::KeyboardModifiers Modifiers)>;

    explicit TPaintBox(QWidget *Parent = nullptr);

    TPaintEvent OnPaint;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TResizeEvent OnResize;
    TWheelEvent OnWheel;
    TKeyEvent OnKeyDown;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
};
