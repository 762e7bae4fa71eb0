#pragma once

#include <QString>

class TKSVScope;

// The points the scope holds now as comma-separated text: a header with "Time [ms]" and the
// signal names, then one line per sample, oldest first; the time is relative to the latest
// sample, the values in display units (raw value divided by the compression factor). Channels
// that are off are left out; a channel with fewer points has empty cells at the start.
class TScopeTraceExport {
public:
    static QString Csv(const TKSVScope &Scope);
};
