/*
 * Holds the scope's four channel point queues and turns one channel's samples into pixel points
 * for drawing. GetPolyline takes the right-edge time from RightEdgeTimeStamp, trims the channel
 * against it with Trim, then maps each point's age and value through the view's time and value
 * windows into the grid of TScopeGeometry. Values outside the grid are clamped to its top or
 * bottom line. In a zoomed time view, points outside the visible span are dropped and replaced by
 * cut points on the grid edges.
 */
#include "scopechannellist.h"

#include "scopechannel.h"
#include "scopegeometry.h"

#include <algorithm>
#include <cmath>

TScopeChannelList::TScopeChannelList()
{
    // Creates ChannelCount channels, so each index from 0 to ChannelCount - 1 has a channel from
    // construction on.
    for (int i = 0; i < ChannelCount; ++i)
        AddObject(QString(), new TScopeChannel);
}

TScopeChannel *TScopeChannelList::Channels(int i) const
{
    // The dynamic_cast gives null for an object that is not a TScopeChannel, and callers check for
    // that null.
    return dynamic_cast<TScopeChannel *>(GetObject(i));
}

double TScopeChannelList::LatestTimeStamp() const
{
    double latest = 0;
    for (int i = 0; i < ChannelCount; ++i)
        if (const TScopeChannel *channel = Channels(i); channel && !channel->Points.empty())
            latest = std::max(latest, channel->Points.back().TimeStamp);
    return latest;
}

void TScopeChannelList::Trim(TScopeChannel &Channel, int SampleRateMs, double Latest) const
{
    if (SampleRateMs > 0) {
        // Integer arithmetic. For example, 1000 ms per division at a 10 ms period gives 2 * (10000
        // / 10 + 1) = 2002 points. A rate of 0 or less skips this count limit and leaves only the
        // age limit below.
        const size_t keep = 2 * (size_t(TimeScalePerDiv) * 10 / size_t(SampleRateMs) + 1);
        while (Channel.Points.size() > keep)
            Channel.Points.pop_front();
    }
    // The window covers ten divisions, so 1000 ms per division gives 10000 ms.
    const double windowMs = 10.0 * TimeScalePerDiv;
    // A microsecond of slack: the day fractions of the time stamps are not exact.
    while (!Channel.Points.empty() && (Latest - Channel.Points.front().TimeStamp) * MsecsPerDay > windowMs + 1e-3)
        Channel.Points.pop_front();
}

bool TScopeChannelList::GetPolyline(int Position, int SampleRateMs, int Width, int Height,
                                    std::vector<QPoint> &Points)
{
    Points.clear();
    TScopeChannel *channel = Channels(Position);
    if (!channel)
        return false;
    // Ages are measured from this edge, which is ViewEnd for a captured view and otherwise the
    // newest point of any channel.
    const double latest = RightEdgeTimeStamp();
    Trim(*channel, SampleRateMs, latest);
    const TScopeGeometry g = TScopeGeometry::Of(Width, Height);
    Points.reserve(channel->Points.size());
    // These flags guard the division by CompFactor and the zero scales. Without them, y stays 0
    // and x stays on the left grid edge.
    const bool valueMaps = channel->CompFactor != 0 && channel->YScalePerDiv != 0;
    const bool timeMaps = TimeScalePerDiv != 0;
    const TScopeView::TTimeWindow time = View.Time(TimeScalePerDiv);
    const TScopeView::TValueWindow values = View.Amplitude(Position, channel->YScalePerDiv, channel->YZeroOffset);
    const int top = g.T;
    // std::clamp needs its low bound no higher than its high bound, and these max calls keep that
    // true when the picture is smaller than the margins.
    const int bottom = std::max(top, Height - g.T);
    const int right = std::max(g.L, Width - g.L); // a box narrower than the label margins
    auto map = [&](double ageMs, double value) {
        int y = 0;
        if (valueMaps)
            y = std::clamp(TScopeView::Row(values, g, value / channel->CompFactor), top, bottom);
        int x = g.L;
        if (timeMaps)
            x = std::clamp(TScopeView::Column(time, g, ageMs), g.L, right);
        Points.push_back(QPoint(x, y));
    };
    // This is the age at the left grid edge, ten divisions older than the newest visible age.
    const double oldest = time.NewestMs + 10 * time.MsPerDiv;
    const double slack = 1e-3; // ms: the day fractions of the time stamps are not exact
    auto inside = [&](double age) { return !timeMaps || (age >= time.NewestMs - slack && age <= oldest + slack); };
    // An age past the left edge maps to that edge's age. Any other outside age is newer than the
    // window and maps to the right edge.
    auto edgeBeyond = [&](double age) { return age > oldest ? oldest : time.NewestMs; };
    // The point where the line from a to b crosses the grid edge at the age Edge.
    auto cut = [&](const TChaDataPoint &a, double ageA, const TChaDataPoint &b, double ageB, double edge) {
        // For example, ageA = 12, ageB = 8 and edge = 10 give share = 0.5, so the cut value lies
        // halfway between the two points.
        const double share = (ageA - edge) / (ageA - ageB);
        map(edge, a.Value + share * (b.Value - a.Value));
    };
    double previousAge = 0;
    for (size_t k = 0; k < channel->Points.size(); ++k) {
        const TChaDataPoint &point = channel->Points[k];
        const double age = (latest - point.TimeStamp) * MsecsPerDay;
        if (k > 0) {
            const TChaDataPoint &previous = channel->Points[k - 1];
            const bool wasIn = inside(previousAge);
            const bool isIn = inside(age);
            // A segment coming in from outside gets a point where it enters. A segment whose ends
            // lie beyond opposite edges gets cut at both edges, even though neither end is shown.
            if (!wasIn)
                if (isIn || edgeBeyond(previousAge) != edgeBeyond(age))
                    cut(previous, previousAge, point, age, edgeBeyond(previousAge));
            if (!isIn)
                if (wasIn || edgeBeyond(previousAge) != edgeBeyond(age))
                    cut(previous, previousAge, point, age, edgeBeyond(age));
        }
        // Without a time scale, inside() is true for every point, so all points are mapped.
        if (inside(age))
            map(age, point.Value);
        previousAge = age;
    }
    return true;
}
