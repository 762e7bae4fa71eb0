#pragma once

// One measuring cursor: an amplitude cursor is the horizontal line at Y, a time cursor the
// vertical line at X (paint-box pixels); the other coordinate is carried along.
enum TCursorKind { ckAmplitude = 1, ckTime = 2 };

class TScopeCursor {
public:
    explicit TScopeCursor(TCursorKind Kind) : FKind(Kind) {}
    TCursorKind Kind() const { return FKind; }
    int X = 0;
    int Y = 0;

private:
    TCursorKind FKind;
};
