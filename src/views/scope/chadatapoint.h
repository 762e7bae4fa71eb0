#pragma once

// One stored sample of a scope channel: when it was taken (days since 1899-12-30) and the raw
// value as the module sent it.
struct TChaDataPoint {
    double TimeStamp = 0;
    double Value = 0;
};

// Milliseconds in a day, the unit of TimeStamp.
inline constexpr double MsecsPerDay = 86400e3;
