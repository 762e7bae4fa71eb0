/*
 * Converts between curve values and drawing pixels, one axis at a time; pixel to value is plain
 * linear, value to pixel rounds through RoundHalfEven.
 */
#include "ccmapping.h"

#include <cfenv>
#include <cmath>

namespace {

// Nearest integer, ties to the even one, whatever rounding mode the caller left behind.
int RoundHalfEven(double v)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(v);
    std::fesetround(saved);
    return int(rounded);
}

} // namespace

int CCValueToPixelX(int x)
{
    // Example: x = -10000 gives -199.5, a tie that goes to -200, so pixel 45; x = 10000 gives
    // 200.5, rounded to 200, so pixel 445; x = 0 gives pixel 245.
    return 245 + RoundHalfEven(x / 50.0 + 0.5);
}

int CCValueToPixelY(int y)
{
    return 210 - RoundHalfEven(y / 50.0 + 0.5);
}

int CCPixelToValueX(int px)
{
    return 50 * px - 12250;
}

int CCPixelToValueY(int py)
{
    return 10500 - 50 * py;
}

QPoint CCPointToPixel(TCCPoint point)
{
    return {CCValueToPixelX(point.X), CCValueToPixelY(point.Y)};
}

TCCPoint CCPixelToPoint(QPoint pixel)
{
    return {CCPixelToValueX(pixel.x()), CCPixelToValueY(pixel.y())};
}
