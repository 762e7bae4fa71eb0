#include "scopechannellist.h"

#include "scopechannel.h"
#include "scopegeometry.h"

#include <algorithm>
#include <cmath>

TScopeChannelList::TScopeChannelList()
{
    for (int i = 0; i < ChannelCount; ++i)
        AddObject(QString(), new TScopeChannel);
}

TScopeChannel *TScopeChannelList::Channels(int i) const
{
    return dynamic_cast<TScopeChannel *>(GetObject(i));
}

namespace {


} // namespace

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
        const size_t keep = 2 * (size_t(TimeScalePerDiv) * 10 / size_t(SampleRateMs) + 1);
        while (Channel.Points.size() > keep)
            Channel.Points.pop_front();
    }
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
    const double latest = RightEdgeTimeStamp();
    Trim(*channel, SampleRateMs, latest);
    const TScopeGeometry g = TScopeGeometry::Of(Width, Height);
    const int count = int(channel->Points.size());
    Points.resize(size_t(count));
    const bool valueMaps = channel->CompFactor != 0 && channel->YScalePerDiv != 0;
    const bool timeMaps = TimeScalePerDiv != 0;
    const double top = g.T;
    const double bottom = std::max(top, double(Height - g.T));
    const int right = std::max(g.L, Width - g.L); // a box narrower than the label margins
    for (int k = 0; k < count; ++k) {
        int y = 0;
        if (valueMaps) {
            const double value = channel->Points[size_t(k)].Value;
            const double offset = std::trunc((value / channel->CompFactor + channel->YZeroOffset) /
                                                 channel->YScalePerDiv * g.DivH + 0.5);
            y = int(std::clamp(10.0 * g.DivH + g.T - offset, top, bottom));
        }
        int x = g.L;
        if (timeMaps) {
            const double ageMs = (latest - channel->Points[size_t(k)].TimeStamp) * MsecsPerDay;
            const int offset = int(std::trunc(ageMs * g.DivW / TimeScalePerDiv + 0.5));
            x = std::clamp(10 * g.DivW + g.L - offset, g.L, right);
        }
        Points[size_t(k)] = QPoint(x, y);
    }
    return true;
}
