#pragma once

#include <QLabel>

// A label that shows as much of its text as fits, with "..." where it is cut, and the whole text
// as its tool tip. text() stays the whole text.
class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget *Parent = nullptr);

    void SetFullText(const QString &Text);
    // The text as drawn now.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent *Event) override;
};
