#pragma once

// The scope's cursor read-out: times in ms before the latest sample, values in the channel's
// display units, and the two differences.
struct TCursorInfo {
    double T1 = -1;
    double T2 = -1;
    double Y1 = -1;
    double Y2 = -1;
    double DT = 0;
    double DY = 0;
};
