#pragma once

#include "osbaseobjstringlist.h"
#include "scopeview.h"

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
    // The time at the right grid edge (days); 0: the newest point of any channel.
    double ViewEnd = 0;
    // The part of the picture on the screen.
    TScopeView View;

    // Trims the channel at Position to the points that cover the ten divisions and maps them
    // into a Width x Height picture by the time each was taken: the latest set of any channel on
    // the right grid edge, older points further left by their age, values outside the grid on
    // its top or bottom line. In a zoomed view only the visible span is mapped, its ends cut
    // where the trace crosses the grid's left and right edges. False without such a channel.
    bool GetPolyline(int Position, int SampleRateMs, int Width, int Height, std::vector<QPoint> &Points);
    // Drops the points older than ten divisions before Latest, and keeps at most twice the
    // points ten divisions hold at the nominal sample period SampleRateMs.
    void Trim(TScopeChannel &Channel, int SampleRateMs, double Latest) const;
    // The time stamp of the newest point of any channel; 0 when all are empty.
    double LatestTimeStamp() const;
    // The time at the right grid edge: ViewEnd when set, else the newest point.
    double RightEdgeTimeStamp() const { return ViewEnd > 0 ? ViewEnd : LatestTimeStamp(); }
};
