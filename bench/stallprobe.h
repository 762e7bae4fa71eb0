#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// Measures how long the GUI thread's event loop does not turn: the gaps between the ticks of a
// 1 ms timer while it runs.
class TStallProbe {
public:
    TStallProbe()
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            const double gapMs = double(FSinceLast.nsecsElapsed()) / 1e6;
            FSinceLast.restart();
            FLongestMs = std::max(FLongestMs, gapMs);
            FOver10 += gapMs > 10;
            FOver40 += gapMs > 40;
        });
    }
    void Start()
    {
        FSinceLast.start();
        FTimer.start(1);
    }
    void Stop() { FTimer.stop(); }
    double LongestMs() const { return FLongestMs; }
    int GapsOver10Ms() const { return FOver10; }
    int GapsOver40Ms() const { return FOver40; }

private:
    QTimer FTimer;
    QElapsedTimer FSinceLast;
    double FLongestMs = 0;
    int FOver10 = 0;
    int FOver40 = 0;
};
