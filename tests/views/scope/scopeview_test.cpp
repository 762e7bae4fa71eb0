/*
 * Checks how TScopeView maps a scope's time and amplitude windows onto a 1000 x 600 grid and back:
 * zooming about a point, panning inside the full picture, how both are held to their limits, and
 * Reset. A time window is given as the age of its right edge and the ms per division, an amplitude
 * window as its bottom value and the value per division. TScopeView's static Column, Row, AgeAt
 * and ValueAt turn these windows into pixels and back. TScopeChannelList::GetPolyline reads the
 * list's View to draw only the visible span of a channel's samples.
 */
#include "scopechannel.h"
#include "scopechannellist.h"
#include "scopeview.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// 1000 x 600: the grid runs from (70, 50) to (930, 550), 86 x 50 pixels per division.
const TScopeGeometry Grid = TScopeGeometry::Of(1000, 600);

// One case: the changes made to a fresh view, then the expected time window at 1000 ms per
// division and the expected amplitude window of channel 0.
struct TViewCase {
    const char *Name;
    std::function<void(TScopeView &)> Change;
    double NewestMs; // at 1000 ms per division: ten seconds in the full picture
    double MsPerDiv;
    double Bottom; // channel 0 at 20 per division from -100
    double PerDiv;
};

class ScopeViewTest : public ::testing::TestWithParam<TViewCase> {};

} // namespace

// Each case starts from a fresh view, so the windows show the effect of its Change alone; channel
// 1 is checked too, to show that zooming channel 0 leaves the other channels at their range.
TEST_P(ScopeViewTest, ZoomPanAndReset)
{
    const TViewCase &c = GetParam();
    TScopeView view;
    c.Change(view);
    const TScopeView::TTimeWindow time = view.Time(1000);
    EXPECT_NEAR(time.NewestMs, c.NewestMs, 1e-6);
    EXPECT_NEAR(time.MsPerDiv, c.MsPerDiv, 1e-6);
    const TScopeView::TValueWindow values = view.Amplitude(0, 20, 100);
    EXPECT_NEAR(values.Bottom, c.Bottom, 1e-9);
    EXPECT_NEAR(values.PerDiv, c.PerDiv, 1e-9);
    EXPECT_EQ(view.Amplitude(1, 20, 100).Bottom, -100) << "the other channels keep their range";
}

// Zoom points are fractions of the grid width, 0 at the oldest (left) edge and 1 at the newest
// (right), and the age under the point is kept. Twice about the middle turns 10 s into 5 s around
// age 5000, so 2500 ... 7500 ms; a thousandfold gives 1 ms per division, 4995 ... 5005 ms. Pans
// are fractions of the visible window: 0.25 of 5000 ms moves the newest edge from 2500 to 3750.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScopeViewTest,
    ::testing::Values(
        TViewCase{"Full", [](TScopeView &) {}, 0, 1000, -100, 20},
        TViewCase{"TwiceAboutTheRightEdge", [](TScopeView &v) { v.ZoomTime(2, 1); }, 0, 500, -100, 20},
        TViewCase{"TwiceAboutTheMiddle", [](TScopeView &v) { v.ZoomTime(2, 0.5); }, 2500, 500, -100, 20},
        TViewCase{"TwiceAboutTheLeftEdge", [](TScopeView &v) { v.ZoomTime(2, 0); }, 5000, 500, -100, 20},
        TViewCase{"PointOutsideTheGridCountsAsItsEdge", [](TScopeView &v) { v.ZoomTime(2, 3); }, 0, 500, -100, 20},
        TViewCase{"NoFurtherOutThanTheFullPicture", [](TScopeView &v) { v.ZoomTime(0.25, 0.3); }, 0, 1000, -100, 20},
        TViewCase{"NoFurtherInThanAThousandfold", [](TScopeView &v) { v.ZoomTime(1e6, 0.5); }, 4995, 1, -100, 20},
        TViewCase{"InAndOutAgainIsTheFullPicture",
                  [](TScopeView &v) {
                      // Seven steps in and seven steps out about different points still end at the
                      // full picture.
                      for (int i = 0; i < 7; ++i)
                          v.ZoomTime(1.25, 0.3);
                      for (int i = 0; i < 7; ++i)
                          v.ZoomTime(0.8, 0.6);
                  },
                  0, 1000, -100, 20},
        TViewCase{"PanTowardOlderTimes",
                  [](TScopeView &v) {
                      v.ZoomTime(2, 0.5);
                      v.PanTime(0.25);
                  },
                  3750, 500, -100, 20},
        TViewCase{"PanStopsAtTheOldestEnd",
                  [](TScopeView &v) {
                      v.ZoomTime(2, 0.5);
                      v.PanTime(3);
                  },
                  5000, 500, -100, 20},
        TViewCase{"PanStopsAtTheNewestEnd",
                  [](TScopeView &v) {
                      v.ZoomTime(2, 0.5);
                      v.PanTime(-3);
                  },
                  0, 500, -100, 20},
        TViewCase{"FullPictureDoesNotPan", [](TScopeView &v) { v.PanTime(0.5); }, 0, 1000, -100, 20},
        TViewCase{"AmplitudeFourfoldAboutTheMiddle", [](TScopeView &v) { v.ZoomAmplitude(0, 4, 0.5); }, 0, 1000,
                  -25, 5},
        TViewCase{"AmplitudePanStopsAtTheTop",
                  [](TScopeView &v) {
                      // Fourfold gives -25 ... 25; panning up by two windows would pass 100, so
                      // the window stops at 50 ... 100.
                      v.ZoomAmplitude(0, 4, 0.5);
                      v.PanAmplitude(0, 2);
                  },
                  0, 1000, 50, 5},
        TViewCase{"AmplitudePanStopsAtTheBottom",
                  [](TScopeView &v) {
                      v.ZoomAmplitude(0, 4, 0.5);
                      v.PanAmplitude(0, -2);
                  },
                  0, 1000, -100, 5},
        TViewCase{"ChannelOutOfRangeIsIgnored", [](TScopeView &v) { v.ZoomAmplitude(4, 4, 0.5); }, 0, 1000, -100, 20},
        TViewCase{"Reset",
                  [](TScopeView &v) {
                      v.ZoomTime(3, 0.2);
                      v.ZoomAmplitude(0, 3, 0.2);
                      v.Reset();
                  },
                  0, 1000, -100, 20}),
    [](const auto &info) { return std::string(info.param.Name); });

// The point under the mouse stays where it is, wherever the window already is.
TEST(ScopeView, ZoomKeepsThePointUnderTheMouse)
{
    TScopeView view;
    view.ZoomTime(3, 0.2);
    view.PanTime(-0.1);
    for (int column : {70, 156, 500, 732, 930}) {
        TScopeView zoomed = view;
        // The mouse column as a fraction of the grid width: column 70 gives 0, column 930 gives 1.
        zoomed.ZoomTime(1.25, double(column - Grid.L) / (10 * Grid.DivW));
        EXPECT_NEAR(TScopeView::AgeAt(zoomed.Time(1000), Grid, column),
                    TScopeView::AgeAt(view.Time(1000), Grid, column), 1e-6)
            << column;
    }
    // The zoom flags are kept per axis and per channel, and Reset clears every one of them.
    EXPECT_TRUE(view.TimeZoomed());
    EXPECT_FALSE(view.AmplitudeZoomed(0));
    view.ZoomAmplitude(2, 2, 0.5);
    EXPECT_TRUE(view.AmplitudeZoomed(2));
    view.Reset();
    EXPECT_FALSE(view.Zoomed());
}

// Pixels and what they mean, in the full picture and zoomed fourfold about the middle.
TEST(ScopeView, PixelsAtTwoZoomLevels)
{
    TScopeView zoomed;
    zoomed.ZoomTime(4, 0.5);        // 3750 ... 6250 ms before the right edge
    zoomed.ZoomAmplitude(0, 4, 0.5); // -25 ... 25
    // Each case maps an age to a column and a value to a row, then back again; a null View stands
    // for the full picture. Column and Row are not held to the grid: in the zoomed window age 0
    // lies 3750 ms, one and a half windows of 860 pixels, right of the edge, so 930 + 1290 = 2220,
    // and value 100 gives 300 - 100 / 50 * 500 = -700. Age 4000 is 250 ms, one division, left of
    // the right edge: column 844.
    struct {
        const TScopeView *View;
        double AgeMs;
        int Column;
        double Value;
        int Row;
    } cases[] = {
        {nullptr, 0, 930, -100, 550},   {nullptr, 10000, 70, 100, 50}, {nullptr, 5000, 500, 0, 300},
        {&zoomed, 3750, 930, -25, 550}, {&zoomed, 6250, 70, 25, 50},   {&zoomed, 5000, 500, 0, 300},
        {&zoomed, 4000, 844, 5, 250},   {&zoomed, 0, 2220, 100, -700},
    };
    const TScopeView full;
    for (const auto &c : cases) {
        const TScopeView &view = c.View ? *c.View : full;
        const TScopeView::TTimeWindow time = view.Time(1000);
        const TScopeView::TValueWindow values = view.Amplitude(0, 20, 100);
        EXPECT_EQ(TScopeView::Column(time, Grid, c.AgeMs), c.Column) << c.AgeMs;
        EXPECT_EQ(TScopeView::Row(values, Grid, c.Value), c.Row) << c.Value;
        EXPECT_NEAR(TScopeView::AgeAt(time, Grid, c.Column), c.AgeMs, 1e-9);
        EXPECT_NEAR(TScopeView::ValueAt(values, Grid, c.Row), c.Value, 1e-9);
    }
}

namespace {

// Channel 0 holds a ramp 0 ... 100 over the ten seconds of the full picture, a sample every
// 100 ms, at 20 per division from -100.
class ZoomedPolylineTest : public ::testing::Test {
protected:
    // Channel 0 gets data index 0 and 101 samples with day-based timestamps 100 ms apart; sample i
    // holds value i, and the newest sample, at 10 s, sits on the right edge.
    void SetUp() override
    {
        channel = list.Channels(0);
        channel->SetDataIndex(0);
        for (int i = 0; i <= 100; ++i)
            channel->Points.push_back({46000.0 + i * 100 / MsecsPerDay, double(i)});
    }
    // Fetches the polyline of channel 0; a failed call counts as a test failure.
    std::vector<QPoint> Polyline()
    {
        std::vector<QPoint> points;
        EXPECT_TRUE(list.GetPolyline(0, 100, 1000, 600, points));
        return points;
    }
    // The expected row of a value: 500 pixels for 200 units is 2.5 pixels per unit, rounded half
    // up and counted up from the bottom line at 550.
    static int Row(double value) { return 550 - int(std::trunc((value + 100) * 2.5 + 0.5)); }

    TScopeChannelList list;
    TScopeChannel *channel = nullptr;
};

} // namespace

TEST_F(ZoomedPolylineTest, FullPictureMapsEverySample)
{
    const std::vector<QPoint> points = Polyline();
    ASSERT_EQ(points.size(), 101u);
    EXPECT_EQ(points.front(), QPoint(70, Row(0)));
    EXPECT_EQ(points[50], QPoint(500, Row(50)));
    EXPECT_EQ(points.back(), QPoint(930, Row(100)));
}

// Fourfold about the middle: 3750 ... 6250 ms before the newest sample, so samples 38 ... 62
// fill the grid and the trace is cut where it crosses the grid's edges.
TEST_F(ZoomedPolylineTest, ZoomedPictureMapsTheVisibleSpanOnly)
{
    list.View.ZoomTime(4, 0.5);
    const std::vector<QPoint> points = Polyline();
    // Samples 38 ... 62 are 25 points; a cut point at each edge makes 27, and index 13 is sample
    // 38 + 12 = 50.
    ASSERT_EQ(points.size(), 27u);
    EXPECT_EQ(points.front(), QPoint(70, Row(37.5))) << "cut at the left edge, between samples 37 and 38";
    // Sample 38 lies 50 ms right of the left edge; at 250 ms per 86-pixel division that is 17
    // pixels.
    EXPECT_EQ(points[1], QPoint(70 + int(std::trunc(50 * 86 / 250.0 + 0.5)), Row(38)));
    EXPECT_EQ(points[13], QPoint(500, Row(50))) << "sample 50 stays in the middle";
    EXPECT_EQ(points.back(), QPoint(930, Row(62.5))) << "cut at the right edge";
    EXPECT_EQ(channel->Points.size(), 101u) << "every sample is kept";

    // Halving the range about the middle leaves sample 50 on the top line; unlike Row, the
    // polyline draws any sample above the window on that top line.
    list.View.ZoomAmplitude(0, 2, 0.5); // -50 ... 50
    const std::vector<QPoint> taller = Polyline();
    ASSERT_EQ(taller.size(), 27u);
    EXPECT_EQ(taller[13], QPoint(500, 50)) << "50 on the top line";
    EXPECT_EQ(taller.back().y(), 50) << "above the view: on the top line";

    // Reset brings back the full picture, so every sample is drawn again.
    list.View.Reset();
    EXPECT_EQ(Polyline().size(), 101u);
}

// Zoomed in between two samples: the line between them, cut at both edges.
TEST_F(ZoomedPolylineTest, ViewBetweenTwoSamples)
{
    // A 200-fold zoom is 5 ms per division, a 50 ms window around sample 50 at 5000 ms; each edge
    // lies a quarter of the way to the next sample, giving 49.75 and 50.25.
    list.View.ZoomTime(200, 0.5); // 4975 ... 5025 ms
    const std::vector<QPoint> points = Polyline();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], QPoint(70, Row(49.75)));
    EXPECT_EQ(points[1], QPoint(500, Row(50)));
    EXPECT_EQ(points[2], QPoint(930, Row(50.25)));
}
