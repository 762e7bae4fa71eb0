#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class TmLED;

enum TosLedState { lsOn, lsOff };
enum TosLedColor { lcRed, lcBlue, lcYellow, lcGreen };

// An LED followed by its text. The height follows the LED (the text is centred beside it);
// the width is free.
class TosNamedLed : public QFrame {
    Q_OBJECT
public:
    explicit TosNamedLed(QWidget *Parent = nullptr);

    QString LedText() const;
    void SetLedText(const QString &Text);
    TosLedState State() const;
    void SetState(TosLedState State);
    TosLedColor Color() const;
    void SetColor(TosLedColor Color);

    TmLED *Led() const { return FLed; }
    QLabel *Label() const { return FLabel; }

signals:
    // The LED or its text was clicked.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    TmLED *FLed = nullptr;
    QLabel *FLabel = nullptr;
};
