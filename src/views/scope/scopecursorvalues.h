#pragma once

#include "chadatapoint.h"
#include "cursorinfo.h"

#include <QString>

#include <optional>
#include <vector>

class TKSVScope;

// One shown channel's values under the two time cursors, in display units.
struct TCursorValueRow {
    int Channel = 0; // 1 ... 4
    QString Signal;
    std::optional<double> V1;
    std::optional<double> V2;
    std::optional<double> Difference() const
    {
        return V1 && V2 ? std::optional<double>(*V2 - *V1) : std::nullopt;
    }
};

// What the time cursors read on every channel: the trace's value at each cursor's time.
class TScopeCursorValues {
public:
    // The value the trace shows at Stamp (days): on the straight line between the samples
    // around it, divided by CompFactor; none before the first or after the last sample.
    static std::optional<double> ValueAt(const std::vector<TChaDataPoint> &Points, double Stamp, int CompFactor);
    // The time at the right grid edge: the end of a captured view, else the newest point.
    static double RightEdge(const TKSVScope &Scope);
    // One row per channel that is on, for the cursor times of Info (ms before the right edge).
    static std::vector<TCursorValueRow> Rows(const TKSVScope &Scope, const TCursorInfo &Info);
};
