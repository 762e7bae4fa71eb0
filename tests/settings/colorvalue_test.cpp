/*
 * Checks the mapping between TColor values and QColor in both directions, and how system colours
 * resolve through the application palette. Plain values hold red in the lowest byte, green in the
 * next and blue in the third. System colours take their colour from the current QApplication
 * palette, and an unknown system number gives black.
 */
#include "colorvalue.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

TEST(ColorValue, PlainValuesCarryRedGreenBlueFromTheLowByteUp)
{
    struct Case {
        TColor Value;
        QColor Color;
    };
    // Each case is checked in both directions. For example, 0x563412 gives red 0x12, green 0x34
    // and blue 0x56, and QColor(0x12, 0x34, 0x56) converts back to 0x563412.
    const Case cases[] = {
        {255, QColor(255, 0, 0)},        {32768, QColor(0, 128, 0)},
        {16711680, QColor(0, 0, 255)},   {0, QColor(0, 0, 0)},
        {0x563412, QColor(0x12, 0x34, 0x56)}, {16777215, QColor(255, 255, 255)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ColorValueToQColor(c.Value), c.Color) << c.Value;
        EXPECT_EQ(QColorToColorValue(c.Color), c.Value) << c.Value;
    }
}

TEST(ColorValue, SystemColoursComeFromThePalette)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Base, QColor(4, 5, 6));
    QApplication::setPalette(palette);
    // Pins the stored number of clBtnFace, since settings files hold it as this integer.
    EXPECT_EQ(clBtnFace, -16777201);
    EXPECT_TRUE(IsSystemColor(clBtnFace));
    EXPECT_FALSE(IsSystemColor(clBlue));
    EXPECT_EQ(ColorValueToQColor(clBtnFace), QColor(1, 2, 3));
    // Base was set to (4, 5, 6) above, so this shows system colour 5 being read from the Base role
    // of the palette.
    EXPECT_EQ(ColorValueToQColor(SystemColor(5)), QColor(4, 5, 6)) << "Window";
    EXPECT_EQ(ColorValueToQColor(SystemColor(200)), QColor(Qt::black)) << "unknown number";
    // Restores a default palette so later tests in the same process do not see the changed
    // colours.
    QApplication::setPalette(QPalette());
}

} // namespace
