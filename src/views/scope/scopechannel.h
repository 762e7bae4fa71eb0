#pragma once

#include "chadatapoint.h"
#include "object.h"

#include <QColor>

#include <deque>

// The drawing side's copy of one scope channel: its scale, colour and samples, oldest first.
class TScopeChannel : public TObject {
public:
    int YScalePerDiv = 20;
    int YZeroOffset = 100;
    QColor Color = Qt::black; // resolved on the GUI thread
    std::deque<TChaDataPoint> Points;
    int CompFactor = 1;

    // Position of the shown value in the scope's process-data copy; -1 = channel off.
    int DataIndex() const { return FDataIndex; }
    // A different position starts the channel empty.
    void SetDataIndex(int Index);

private:
    int FDataIndex = -1;
};
