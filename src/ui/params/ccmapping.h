#pragma once

#include "modccparacmd.h"

#include <QPoint>

// Mapping between curve values (-10000 ... 10000) and pixels of the curve drawing: X spans
// x = 45 ... 445, Y = 10000 ... -10000 spans y = 10 ... 410, one pixel is 50 value units.
// Values are taken to the nearest pixel with ties going to the even one.

constexpr int CCDrawingWidth = 455;
constexpr int CCDrawingHeight = 440;
constexpr int CCPixelLeft = 45;
constexpr int CCPixelRight = 445;
constexpr int CCPixelTop = 10;
constexpr int CCPixelBottom = 410;
constexpr int CCValueLimit = 10000;

int CCValueToPixelX(int x);
int CCValueToPixelY(int y);
int CCPixelToValueX(int px);
int CCPixelToValueY(int py);

QPoint CCPointToPixel(TCCPoint point);
TCCPoint CCPixelToPoint(QPoint pixel);
