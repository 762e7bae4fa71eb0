/*
 * Keeps the whole text in QLabel's text and tool tip, and paints only the part that fits, cut on
 * the right, inside the contents rectangle less the margins.
 */
#include "elidedlabel.h"

#include <QPainter>

TElidedLabel::TElidedLabel(QWidget *Parent) : QLabel(Parent) {}

void TElidedLabel::SetFullText(const QString &Text)
{
    setText(Text);
    setToolTip(Text);
}

QString TElidedLabel::ShownText() const
{
    // The width left for text is the contents width less both side margins; elidedText adds the
    // ellipsis only when the text is wider than that.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width() - 2 * margin());
}

void TElidedLabel::paintEvent(QPaintEvent *Event)
{
    // Calls QFrame's paint step rather than QLabel's, so only the frame is drawn there and the
    // whole text is never painted under the shortened one.
    QFrame::paintEvent(Event);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    painter.drawText(area, int(alignment()), ShownText());
}
