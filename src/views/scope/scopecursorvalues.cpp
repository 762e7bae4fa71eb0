/*
 * Reads the trace value under each time cursor. RightEdge finds the time at the right grid edge.
 * Rows turns each cursor's offset in ms into a time stamp in days and asks ValueAt for the value
 * there. ValueAt interpolates linearly between the samples on either side of that stamp.
 */
#include "scopecursorvalues.h"

#include "ksvscope.h"
#include "ksvscopechasettings.h"

#include <algorithm>

namespace {


} // namespace

std::optional<double> TScopeCursorValues::ValueAt(const std::vector<TChaDataPoint> &Points, double Stamp,
                                                  int CompFactor)
{
    // Empty points or a zero CompFactor give no value.
    if (Points.empty() || CompFactor == 0)
        return std::nullopt;
    // One microsecond, expressed in days.
    const double slack = 1e-3 / MsecsPerDay; // time stamps in days are not exact
    if (Stamp < Points.front().TimeStamp - slack || Stamp > Points.back().TimeStamp + slack)
        return std::nullopt;
    // Finds the first point not earlier than Stamp. The points must be in time-stamp order for
    // this search.
    const auto after = std::lower_bound(Points.begin(), Points.end(), Stamp,
                                        [](const TChaDataPoint &p, double t) { return p.TimeStamp < t; });
    // Only a Stamp just past the last point, within the slack, gets here, and it reads the last
    // value.
    if (after == Points.end())
        return Points.back().Value / CompFactor;
    // A Stamp at the first point, or within the slack of the next one, takes that point's value
    // without interpolating.
    if (after == Points.begin() || after->TimeStamp - Stamp <= slack)
        return after->Value / CompFactor;
    const TChaDataPoint &a = *std::prev(after);
    const TChaDataPoint &b = *after;
    // For example, points at t = 10 and 20 with Stamp = 15 give share = 0.5.
    const double share = (Stamp - a.TimeStamp) / (b.TimeStamp - a.TimeStamp);
    return (a.Value + share * (b.Value - a.Value)) / CompFactor;
}

double TScopeCursorValues::RightEdge(const TKSVScope &Scope)
{
    // A captured view fixes the edge at its end, and live data follows the newest point.
    const double end = Scope.PaintThread().ViewEnd();
    if (end > 0)
        return end;
    double latest = 0;
    for (int n = 1; n <= 4; ++n) {
        const std::vector<TChaDataPoint> points = Scope.ChannelPoints(n);
        if (!points.empty())
            latest = std::max(latest, points.back().TimeStamp);
    }
    return latest;
}

std::vector<TCursorValueRow> TScopeCursorValues::Rows(const TKSVScope &Scope, const TCursorInfo &Info)
{
    std::vector<TCursorValueRow> rows;
    const double edge = RightEdge(Scope);
    for (int n = 1; n <= 4; ++n) {
        // A negative data index means the channel is off, and off channels get no row.
        if (Scope.PaintThread().ChannelDataIndex(n - 1) < 0)
            continue;
        const std::vector<TChaDataPoint> points = Scope.ChannelPoints(n);
        const int factor = Scope.PaintThread().ChannelCompFactor(n - 1);
        TCursorValueRow row;
        row.Channel = n;
        row.Signal = Scope.Channel(n)->Signal();
        // An edge of 0 means no data, so V1 and V2 stay empty and show as "---".
        if (edge > 0) {
            // Cursor times are in ms before the edge, so dividing by MsecsPerDay turns them into
            // days.
            row.V1 = ValueAt(points, edge - Info.T1 / MsecsPerDay, factor);
            row.V2 = ValueAt(points, edge - Info.T2 / MsecsPerDay, factor);
        }
        rows.push_back(row);
    }
    return rows;
}
