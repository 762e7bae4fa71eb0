/*
 * Holds the four cursors and finds the one under the mouse. The constructor places the time
 * cursors at x = 200 and 1000 and the amplitude cursors at y = 200 and 1000.
 */
#include "scopecusors.h"

namespace {

constexpr int Tolerance = 5;

bool Near(int Position, int Mouse)
{
    // The test is inclusive, so a 5-pixel tolerance covers 11 pixels around the mouse.
    return Mouse - Tolerance <= Position && Position <= Mouse + Tolerance;
}

} // namespace

TScopeCusors::TScopeCusors()
{
    Time1.X = 200;
    Amplitude1.Y = 200;
    Time2.X = 1000;
    Amplitude2.Y = 1000;
}

TScopeCursor *TScopeCusors::HitTest(int X, int Y)
{
    if (Near(Amplitude1.Y, Y))
        return &Amplitude1;
    if (Near(Amplitude2.Y, Y))
        return &Amplitude2;
    if (Near(Time1.X, X))
        return &Time1;
    if (Near(Time2.X, X))
        return &Time2;
    return nullptr;
}
