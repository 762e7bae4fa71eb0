/*
 * Turns Qt's paint, mouse, resize, wheel and key events into calls of the hooked callbacks, with
 * positions rounded to whole pixels. Without a hook, paint fills with the window colour and wheel
 * and key go on to QWidget.
 */
#include "paintbox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget *Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the owner paints every pixel
}

void TPaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(this, painter);
    else
        painter.fillRect(rect(), palette().window());
}

void TPaintBox::mousePressEvent(QMouseEvent *Event)
{
    const QPoint at = Event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(this, Event->button(), Event->buttons(), Event->modifiers(), at.x(), at.y());
    // The base handler runs after the hook as well, so a press also gets QWidget's default
    // handling.
    QWidget::mousePressEvent(Event);
}

void TPaintBox::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint at = Event->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(this, Event->button(), Event->buttons(), Event->modifiers(), at.x(), at.y());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent *Event)
{
    const QPoint at = Event->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(this, Event->button(), Event->buttons(), Event->modifiers(), at.x(), at.y());
}

void TPaintBox::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    if (OnResize)
        OnResize(this);
}

void TPaintBox::wheelEvent(QWheelEvent *Event)
{
    if (!OnWheel) {
        QWidget::wheelEvent(Event);
        return;
    }
    const QPoint at = Event->position().toPoint();
    // Only the vertical part of the turn is passed; a purely horizontal scroll gives Delta 0.
    OnWheel(this, Event->angleDelta().y(), Event->modifiers(), at.x(), at.y());
}

void TPaintBox::keyPressEvent(QKeyEvent *Event)
{
    // A key the hook returns false for goes to QWidget, which ignores it so the parent can have
    // it.
    if (!OnKeyDown || !OnKeyDown(this, Event->key(), Event->modifiers()))
        QWidget::keyPressEvent(Event);
}
