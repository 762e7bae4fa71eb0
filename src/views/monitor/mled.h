#pragma once

#include <QColor>
#include <QWidget>

// A round LED lamp: red, green, yellow or blue, on or off. An unlit LED is a dark, flat disc;
// a lit one is bright with a highlight and a glow, so the two differ in brightness as well as
// in colour. Clicking it emits clicked().
class TmLED : public QWidget {
    Q_OBJECT
public:
    enum TLedColor { ledYellow, ledRed, ledGreen, ledBlue };

    explicit TmLED(QWidget *Parent = nullptr);

    TLedColor LedColor() const { return FColor; }
    void SetLedColor(TLedColor Color);
    bool IsOn() const { return FOn; }
    void SetOn(bool On);

    // The colour of the lamp as drawn (lit or unlit).
    QColor LampColor() const;

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    TLedColor FColor = ledRed;
    bool FOn = false;
};
