#include "asciiprocdataobj.h"
#include "scopechannel.h"
#include "scopechannellist.h"
#include "scopegeometry.h"
#include "scopepaintthread.h"
#include "waitfor.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {


bool IsColor(QRgb pixel, QColor color)
{
    return std::abs(qRed(pixel) - color.red()) < 60 && std::abs(qGreen(pixel) - color.green()) < 60 &&
           std::abs(qBlue(pixel) - color.blue()) < 60;
}

// Pixels of the colour inside the rectangle.
int CountColor(const QImage &image, const QRect &area, QColor color)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += IsColor(image.pixel(x, y), color);
    return n;
}

// A 1000 x 600 picture on white with a grey grid, the channels in pure colours.
class PaintThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        thread.SetSize(1000, 600);
        thread.SetDisplayColor(Qt::white);
        thread.SetGridColor(Qt::gray);
        for (int i = 0; i < 4; ++i)
            thread.ApplyChannelSettings(i, 20, 100, Colors[i]);
    }
    // Channel 1 receives the given raw values, oldest first, one sample period apart.
    void Feed(TScopePaintThread &, std::initializer_list<int> values)
    {
        for (int value : values) {
            const TASCIIProcDataObj sample(value, 46000.0 + FedMs / 86400e3);
            thread.AddChannelSamples({&sample, nullptr, nullptr, nullptr});
            FedMs += thread.SampleRate();
        }
    }
    QImage DrawnFrame()
    {
        thread.DrawFrameNow();
        return thread.Frame();
    }

    const std::array<QColor, 4> Colors = {QColor(Qt::red), QColor(0, 160, 0), QColor(Qt::blue),
                                          QColor(Qt::magenta)};
    TScopePaintThread thread;
    qint64 FedMs = 0;
};

} // namespace

TEST(ScopeGeometry, GridOfAThousandBySixHundred)
{
    const TScopeGeometry g = TScopeGeometry::Of(1000, 600);
    EXPECT_EQ(g.DivW, 86);
    EXPECT_EQ(g.DivH, 50);
    EXPECT_EQ(g.L, 70);
    EXPECT_EQ(g.T, 50);
    EXPECT_EQ(QPoint(g.Right(), g.Bottom()), QPoint(930, 550));
}

TEST(ScopeChannelList, PolylineMapsTrimsAndClamps)
{
    TScopeChannelList list;
    TScopeChannel *channel = list.Channels(0);
    channel->SetDataIndex(0);
    channel->YScalePerDiv = 20;
    channel->YZeroOffset = 100;
    // 1000 ms per division, a sample every 100 ms: ten divisions hold 101 points.
    auto at = [](int i) { return i * 100 / 86400e3; };
    for (int i = 0; i < 102; ++i)
        channel->Points.push_back({at(i), i == 0 ? -100.0 : 0.0});
    channel->Points.push_back({at(102), 400.0}); // 300 % above the top line
    channel->Points.push_back({at(103), -100.0});
    std::vector<QPoint> points;
    ASSERT_TRUE(list.GetPolyline(0, 100, 1000, 600, points));
    ASSERT_EQ(points.size(), 101u);
    EXPECT_EQ(channel->Points.size(), 101u);
    EXPECT_EQ(channel->Points.front().TimeStamp, at(3)) << "the oldest points go first";
    EXPECT_EQ(points.back(), QPoint(930, 550)) << "latest on the right edge, -offset on the bottom line";
    EXPECT_EQ(points[99], QPoint(921, 50)) << "clamped to the top line";
    EXPECT_EQ(points[0], QPoint(70, 300)) << "the oldest on the left edge, 0 in the middle";
    EXPECT_EQ(points[50].x(), 500);

    EXPECT_FALSE(list.GetPolyline(4, 100, 1000, 600, points));
}

// A scale of 0 (lower limit equal to the upper one) or a compression factor of 0 put the point
// at the top of the picture instead of failing.
TEST(ScopeChannelList, PointsThatCannotBeMappedGoToTheTop)
{
    TScopeChannelList list;
    struct {
        int Scale;
        int CompFactor;
    } cases[] = {{0, 1}, {20, 0}};
    for (const auto &c : cases) {
        TScopeChannel *channel = list.Channels(1);
        channel->SetDataIndex(3);
        channel->YScalePerDiv = c.Scale;
        channel->CompFactor = c.CompFactor;
        channel->Points = {{0, 5}};
        std::vector<QPoint> points;
        ASSERT_TRUE(list.GetPolyline(1, 100, 1000, 600, points));
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0], QPoint(930, 0)) << c.Scale << " " << c.CompFactor;
    }
}

// A paint box narrower than the label margins still gets a picture, without a crash.
TEST(ScopeChannelList, TinyPictureStillMaps)
{
    TScopeChannelList list;
    TScopeChannel *channel = list.Channels(0);
    channel->SetDataIndex(0);
    channel->Points = {{0, 0}, {0, 50}, {0, 100}};
    std::vector<QPoint> points;
    ASSERT_TRUE(list.GetPolyline(0, 100, 60, 20, points));
    for (const QPoint &p : points) {
        EXPECT_GE(p.x(), 0);
        EXPECT_GE(p.y(), 0);
        EXPECT_LE(p.y(), 20);
    }
}

TEST(ScopeChannel, ANewSignalPositionStartsEmpty)
{
    TScopeChannel channel;
    channel.SetDataIndex(2);
    channel.Points = {{0, 1}, {0, 2}};
    channel.SetDataIndex(2);
    EXPECT_EQ(channel.Points.size(), 2u);
    channel.SetDataIndex(3);
    EXPECT_TRUE(channel.Points.empty());
}

// The trace itself: a known signal drawn where the grid says, in the channel's colour.
TEST_F(PaintThreadTest, FrameShowsTheTraceAtItsPlace)
{
    thread.SetChannelSignal(0, 0, 1);
    std::vector<int> values(101, 0);
    values[100] = 100; // the latest sample at the top line
    for (int v : values)
        Feed(thread, {v});
    const QImage frame = DrawnFrame();
    ASSERT_EQ(frame.size(), QSize(1000, 600));
    EXPECT_TRUE(IsColor(frame.pixel(500, 300), Colors[0])) << "0 in the middle of the grid";
    EXPECT_TRUE(IsColor(frame.pixel(100, 300), Colors[0]));
    EXPECT_FALSE(IsColor(frame.pixel(500, 297), Colors[0]));
    EXPECT_FALSE(IsColor(frame.pixel(500, 303), Colors[0]));
    EXPECT_GT(CountColor(frame, QRect(921, 50, 10, 250), Colors[0]), 200) << "the rise to the top line at the right edge";
    EXPECT_EQ(CountColor(frame, QRect(100, 55, 800, 240), Colors[0]), 0) << "nothing above the flat part";
    EXPECT_TRUE(IsColor(frame.pixel(5, 5), Qt::white));
}

// Far more samples than pixel columns (10 s per division at 5 ms): every column of a trace that
// swings between -50 and 50 is filled from the one value to the other.
TEST_F(PaintThreadTest, DenseTraceFillsEachColumnBetweenItsExtremes)
{
    thread.SetTimeScale(10000);
    thread.SetSampleRate(5);
    thread.SetChannelSignal(0, 0, 1);
    for (int i = 0; i < 20001; ++i)
        Feed(thread, {i % 2 ? 50 : -50});
    const QImage frame = DrawnFrame();
    // -50 and 50 lie 2.5 divisions below and above the middle line at 300.
    for (int x : {71, 300, 650, 929})
        EXPECT_EQ(CountColor(frame, QRect(x, 175, 1, 251), Colors[0]), 251) << x;
    EXPECT_EQ(CountColor(frame, QRect(71, 100, 858, 70), Colors[0]), 0);
    EXPECT_EQ(CountColor(frame, QRect(71, 430, 858, 70), Colors[0]), 0);
}

// Wider lines: the same trace, thicker.
TEST_F(PaintThreadTest, LineWidthWidensTheTrace)
{
    thread.SetChannelSignal(0, 0, 1);
    for (int i = 0; i < 101; ++i)
        Feed(thread, {0});
    const int thin = CountColor(DrawnFrame(), QRect(200, 290, 100, 20), Colors[0]);
    thread.SetLineWidth(swFat);
    const int fat = CountColor(DrawnFrame(), QRect(200, 290, 100, 20), Colors[0]);
    EXPECT_EQ(thin, 100);
    EXPECT_EQ(fat, 400);
}

// The amplitude labels of the channels that are on fill the label columns in channel order:
// 5 and 40 pixels left of the grid, then 5 and 40 pixels right of it.
TEST_F(PaintThreadTest, AmplitudeLabelsPerNumberOfChannels)
{
    const TScopeGeometry g = TScopeGeometry::Of(1000, 600);
    const std::array<QRect, 4> columns = {
        QRect(g.L - 34, 0, 30, 600), QRect(g.L - 69, 0, 30, 600),
        QRect(g.Right() + 5, 0, 30, 600), QRect(g.Right() + 40, 0, 30, 600)};
    struct {
        std::vector<int> On;
    } cases[] = {{{}}, {{2}}, {{0, 2}}, {{1, 2, 3}}, {{0, 1, 2, 3}}};
    for (const auto &c : cases) {
        for (int ch = 0; ch < 4; ++ch)
            thread.SetChannelSignal(ch, std::find(c.On.begin(), c.On.end(), ch) != c.On.end() ? ch : -1, 1);
        const QImage frame = DrawnFrame();
        for (int k = 0; k < 4; ++k) {
            for (int ch = 0; ch < 4; ++ch) {
                const bool expected = k < int(c.On.size()) && c.On[size_t(k)] == ch;
                EXPECT_EQ(CountColor(frame, columns[size_t(k)], Colors[size_t(ch)]) > 20, expected)
                    << "column " << k << " channel " << ch << " of " << c.On.size();
            }
        }
    }
}

TEST_F(PaintThreadTest, ARepaintWhileInactiveDrawsExactlyOneFrame)
{
    int painted = 0;
    std::mutex lock;
    thread.OnPainted = [&] {
        std::lock_guard guard(lock);
        ++painted;
    };
    thread.SetRefreshRate(20);
    thread.Resume();
    thread.RequestRepaint();
    ASSERT_TRUE(WaitFor([&] { return thread.FramesDrawn() >= 1; }, 5000));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(thread.FramesDrawn(), 1);
    std::lock_guard guard(lock);
    EXPECT_EQ(painted, 1);
}

TEST_F(PaintThreadTest, ActiveThreadDrawsUntilDeactivated)
{
    thread.SetRefreshRate(10);
    thread.Resume();
    thread.SetActive(true);
    ASSERT_TRUE(WaitFor([&] { return thread.FramesDrawn() >= 3; }, 5000));
    thread.SetActive(false);
    ASSERT_TRUE(WaitFor([&] { return !thread.Active(); }, 5000));
    WaitFor([] { return false; }, 500); // a frame in progress may still finish, even after a stall
    const int frames = thread.FramesDrawn();
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(thread.FramesDrawn(), frames);
}

// Samples are trimmed as they arrive, so an inactive scope does not grow without bound.
TEST_F(PaintThreadTest, ChannelsHoldTenDivisionsAtMost)
{
    thread.SetSampleRate(100);
    thread.SetChannelSignal(0, 0, 1);
    for (int i = 0; i < 150; ++i)
        Feed(thread, {i});
    const std::vector<TChaDataPoint> points = thread.ChannelPoints(0);
    ASSERT_EQ(points.size(), 101u);
    EXPECT_EQ(points.front().Value, 49);
    EXPECT_EQ(points.back().Value, 149);
}

// A point sits where the time it was taken puts it: a set that came 500 ms after the one before
// is drawn 500 ms further right, and a channel that missed the latest set ends left of the edge.
TEST(ScopeChannelList, PointsSitAtTheTimeTheyWereTaken)
{
    TScopeChannelList list;
    auto at = [](int ms) { return 46000.0 + ms / 86400e3; };
    TScopeChannel *first = list.Channels(0);
    first->SetDataIndex(0);
    first->Points = {{at(0), 0}, {at(100), 0}, {at(600), 0}};
    TScopeChannel *second = list.Channels(1);
    second->SetDataIndex(1);
    second->Points = {{at(0), 0}, {at(100), 0}};
    std::vector<QPoint> points;
    ASSERT_TRUE(list.GetPolyline(0, 100, 1000, 600, points));
    // 86 pixels per 1000 ms division.
    EXPECT_EQ(points[2].x(), 930);
    EXPECT_EQ(points[1].x(), 930 - 43);
    EXPECT_EQ(points[0].x(), 930 - 52);
    ASSERT_TRUE(list.GetPolyline(1, 100, 1000, 600, points));
    EXPECT_EQ(points[1].x(), 930 - 43);
}
