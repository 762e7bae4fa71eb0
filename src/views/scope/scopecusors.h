#pragma once

#include "scopecursor.h"

// The scope's four cursors.
class TScopeCusors {
public:
    TScopeCusors();

    TScopeCursor Time1{ckTime};
    TScopeCursor Amplitude1{ckAmplitude};
    TScopeCursor Time2{ckTime};
    TScopeCursor Amplitude2{ckAmplitude};

    // The cursor within 5 pixels of (X, Y): the amplitude cursors first, then the time cursors;
    // null for none. Whether a kind is shown plays no part.
    TScopeCursor *HitTest(int X, int Y);
};
