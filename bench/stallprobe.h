#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <vector>

// Measures how long the GUI thread's event loop does not turn: the gaps between the ticks of a
// 1 ms timer while it runs.
class TStallProbe {
public:
    TStallProbe()
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            FGapsMs.push_back(double(FSinceLast.nsecsElapsed()) / 1e6);
            FSinceLast.restart();
        });
    }
    void Start()
    {
        FGapsMs.clear();
        FSinceLast.start();
        FTimer.start(1);
    }
    void Stop() { FTimer.stop(); }
    double LongestMs() const { return FGapsMs.empty() ? 0 : *std::max_element(FGapsMs.begin(), FGapsMs.end()); }
    // The gap that Percent of all gaps do not exceed.
    double PercentileMs(double Percent) const
    {
        if (FGapsMs.empty())
            return 0;
        std::vector<double> sorted = FGapsMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * Percent / 100.0))];
    }
    int GapsOverMs(double Ms) const { return int(std::count_if(FGapsMs.begin(), FGapsMs.end(), [Ms](double g) { return g > Ms; })); }

private:
    QTimer FTimer;
    QElapsedTimer FSinceLast;
    std::vector<double> FGapsMs;
};
