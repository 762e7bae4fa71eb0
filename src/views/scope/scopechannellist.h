#pragma once

#include "osbaseobjstringlist.h"

#include <QPoint>

#include <cstdint>
#include <vector>

class TScopeChannel;

// The four channels of the scope, owned by the paint thread and only touched under its lock.
class TScopeChannelList : public TosBaseObjStringList {
public:
    static constexpr int ChannelCount = 4;

    TScopeChannelList();

    TScopeChannel *Channels(int i) const;
    uint16_t TimeScalePerDiv = 1000;

    // Trims the channel at Position to the points that cover the ten divisions (sample period
    // SampleRateMs) and maps them into a Width x Height picture: the latest on the right grid
    // edge, older ones further left, values outside the grid on its top or bottom line.
    // False without such a channel.
    bool GetPolyline(int Position, int SampleRateMs, int Width, int Height, std::vector<QPoint> &Points);
    // Drops the oldest points beyond what ten divisions hold.
    void Trim(TScopeChannel &Channel, int SampleRateMs) const;
};
