/*
 * Pairs a TmLED with a text label in a horizontal layout. It maps the TosLedState and TosLedColor
 * enums onto the LED's own on flag and colour. The LED's clicked() is forwarded, and the frame's
 * own mouse handlers emit clicked() for left clicks on the label or the margins, so the signal
 * covers the whole widget.
 */
#include "osnamedled.h"

#include "mled.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {
constexpr int DesignWidth = 120;
}

TosNamedLed::TosNamedLed(QWidget *Parent) : QFrame(Parent)
{
    setFrameShape(QFrame::NoFrame);
    FLed = new TmLED(this);
    FLabel = new QLabel(QStringLiteral("LED"), this);
    FLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(4);
    layout->addWidget(FLed);
    layout->addWidget(FLabel, 1);
    // Height fixed to the LED's hint plus the 1 px top and bottom margins.
    setFixedHeight(FLed->sizeHint().height() + 2);
    resize(DesignWidth, height());
    // A signal-to-signal connection: the LED takes a click on the lamp itself, and it is forwarded
    // from here.
    connect(FLed, &TmLED::clicked, this, &TosNamedLed::clicked);
}

QString TosNamedLed::LedText() const
{
    return FLabel->text();
}

void TosNamedLed::SetLedText(const QString &Text)
{
    FLabel->setText(Text);
}

TosLedState TosNamedLed::State() const
{
    return FLed->IsOn() ? lsOn : lsOff;
}

void TosNamedLed::SetState(TosLedState State)
{
    // Values other than the two enumerators leave the LED unchanged.
    if (State == lsOn || State == lsOff)
        FLed->SetOn(State == lsOn);
}

TosLedColor TosNamedLed::Color() const
{
    // ledRed, and any value outside the three named cases, reads as red.
    switch (FLed->LedColor()) {
    case TmLED::ledBlue:
        return lcBlue;
    case TmLED::ledYellow:
        return lcYellow;
    case TmLED::ledGreen:
        return lcGreen;
    default:
        return lcRed;
    }
}

void TosNamedLed::SetColor(TosLedColor Color)
{
    // The two enums order their colours differently (TosLedColor starts with red, TLedColor with
    // yellow), so each value is mapped by name rather than cast.
    switch (Color) {
    case lcBlue:
        FLed->SetLedColor(TmLED::ledBlue);
        break;
    case lcYellow:
        FLed->SetLedColor(TmLED::ledYellow);
        break;
    case lcGreen:
        FLed->SetLedColor(TmLED::ledGreen);
        break;
    case lcRed:
        FLed->SetLedColor(TmLED::ledRed);
        break;
    }
}

// A click on the text counts like one on the LED; taking the press makes the release come here.
void TosNamedLed::mousePressEvent(QMouseEvent *Event)
{
    Event->setAccepted(Event->button() == Qt::LeftButton);
}

void TosNamedLed::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        emit clicked();
    // The base handler runs after the check, for left-button releases as well as others.
    QFrame::mouseReleaseEvent(Event);
}
