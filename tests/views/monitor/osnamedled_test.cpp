/*
 * Tests the named LED widget, which pairs a text label with a lamp, and the TmLED lamp itself.
 * Colour and state settings must read back, and the widget's height follows the lamp. Clicks on
 * either part raise the clicked signal, and lit lamps must be clearly brighter than unlit ones,
 * both in LampColor and in painted pixels.
 */
#include "mled.h"
#include "osnamedled.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(TosNamedLed, ColoursMapNameForName)
{
    TosNamedLed led;
    // A new widget shows the text LED.
    EXPECT_EQ(led.LedText(), "LED");
    for (TosLedColor colour : {lcBlue, lcYellow, lcGreen, lcRed}) {
        led.SetColor(colour);
        EXPECT_EQ(led.Color(), colour);
    }
    led.SetState(lsOn);
    EXPECT_EQ(led.State(), lsOn);
    led.SetState(lsOff);
    EXPECT_EQ(led.State(), lsOff);
}

// On and off must differ clearly in brightness, not only in hue.
TEST(TosNamedLed, LitAndUnlitDifferInBrightnessForEveryColour)
{
    TmLED led;
    for (auto colour : {TmLED::ledYellow, TmLED::ledRed, TmLED::ledGreen, TmLED::ledBlue}) {
        led.SetLedColor(colour);
        led.SetOn(false);
        const int unlit = led.LampColor().value();
        led.SetOn(true);
        const int lit = led.LampColor().value();
        // QColor::value is the HSV brightness from 0 to 255, so 128 is half the scale.
        EXPECT_GE(lit - unlit, 128) << colour;
    }
}

TEST(TosNamedLed, HeightFollowsTheLedAndClicksOnTextOrLedAreReported)
{
    TosNamedLed led;
    led.SetLedText("READY");
    led.resize(150, 200);
    // The resize to 200 high is overridden: the height stays the lamp's preferred height plus 2.
    EXPECT_EQ(led.height(), led.Led()->sizeHint().height() + 2);
    led.show();
    QSignalSpy clicks(&led, &TosNamedLed::clicked);
    QTest::mouseClick(led.Label(), Qt::LeftButton);
    QTest::mouseClick(led.Led(), Qt::LeftButton);
    // One clicked signal comes from the label and one from the lamp.
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(led.Label()->text(), "READY");
}

TEST(TosNamedLed, LitLedIsPaintedBrighterThanUnlit)
{
    TmLED led;
    led.resize(20, 20);
    led.SetLedColor(TmLED::ledGreen);
    // grab renders the widget without showing it, so the pixels come from its own painting.
    const QImage off = led.grab().toImage();
    led.SetOn(true);
    const QImage on = led.grab().toImage();
    const QPoint centre(10, 12); // below the highlight
    // The lit pixel's brightness must exceed the unlit one by more than 100 of 255.
    EXPECT_GT(QColor(on.pixel(centre)).value(), QColor(off.pixel(centre)).value() + 100);
}
