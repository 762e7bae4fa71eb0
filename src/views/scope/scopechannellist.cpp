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

void TScopeChannelList::Trim(TScopeChannel &Channel, int SampleRateMs) const
{
    if (SampleRateMs <= 0)
        return;
    const size_t keep = size_t(TimeScalePerDiv) * 10 / size_t(SampleRateMs) + 1;
    while (Channel.Points.size() > keep)
        Channel.Points.pop_front();
}

bool TScopeChannelList::GetPolyline(int Position, int SampleRateMs, int Width, int Height,
                                    std::vector<QPoint> &Points)
{
    Points.clear();
    TScopeChannel *channel = Channels(Position);
    if (!channel)
        return false;
    Trim(*channel, SampleRateMs);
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
            const int32_t age = int32_t(count - k - 1);
            const int32_t span = age * SampleRateMs * g.DivW;
            const int offset = int(std::trunc(double(span) / TimeScalePerDiv + 0.5));
            x = std::clamp(10 * g.DivW + g.L - offset, g.L, right);
        }
        Points[size_t(k)] = QPoint(x, y);
    }
    return true;
}
