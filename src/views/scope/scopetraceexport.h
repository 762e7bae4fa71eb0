#pragma once

#include <QString>

class TKSVScope;

// The points of the time span on the screen as comma-separated text: a header with "Time [ms]"
// and the signal names, then one line per set of samples, oldest first, at the time the set was
// taken relative to the right edge of the full picture (as the time labels count); the values in
// display units (raw value divided by the compression factor). Channels that are off are left
// out; a channel without a sample in a set has an empty cell there.
class TScopeTraceExport {
public:
    static QString Csv(const TKSVScope &Scope);
};
