/*
 * Tests TKSVScope through a fixture that sizes a 1000 x 600 paint box, attaches it and records
 * every OnScopeData call. SetUp then assigns the process values A to D and gives channels 1 to 4
 * those signals. Helpers deliver sample sets, read point counts and cursor read-outs, feed a ramp,
 * and send wheel and mouse events to the box. The tests cover defaults, taking samples only while
 * running, resolving signals, cursor read-outs and hit tests, the bitmap copy, detaching the box,
 * frame delivery, and zooming, panning and CSV export of a stopped trace.
 */
#include "asciiprocdataobj.h"
#include "ksvscope.h"
#include "ksvscopechasettings.h"
#include "modprocessdata.h"
#include "modproccommand.h"
#include "paintbox.h"
#include "scopecursorvalues.h"
#include "scopeprocesslist.h"
#include "scopetraceexport.h"
#include "waitfor.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A scope on a 1000 x 600 paint box with the process values A, B, C, D.
class ScopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.resize(1000, 600);
        scope.SetDestPaintBox(&box);
        // Each delivered set is stored as four flags that say which channel pointers were
        // non-null, so tests can check which channels reached the callback.
        scope.OnScopeData = [this](const TASCIIProcDataObj *c1, const TASCIIProcDataObj *c2,
                                   const TASCIIProcDataObj *c3, const TASCIIProcDataObj *c4) {
            Delivered.push_back({c1 != nullptr, c2 != nullptr, c3 != nullptr, c4 != nullptr});
        };
        scope.AssignProcessData(ScopeProcessList({"A", "B", "C", "D"}).get());
        // n = 1 gives 'A' and n = 4 gives 'D', so each channel reads the process value at the same
        // position.
        for (int n = 1; n <= 4; ++n)
            scope.Channel(n)->SetSignal(QString(QChar('A' + n - 1)));
    }
    // One entry per channel, channel 1 first; a null entry leaves that channel without a sample in
    // this set.
    void Deliver(std::array<const TASCIIProcDataObj *, 4> samples) { scope.AddChannelSamples(samples); }
    std::array<size_t, 4> Sizes() const
    {
        std::array<size_t, 4> sizes{};
        for (int n = 1; n <= 4; ++n)
            sizes[size_t(n - 1)] = scope.ChannelPoints(n).size();
        return sizes;
    }
    TCursorInfo Info() const
    {
        TCursorInfo info;
        // The read-out is taken at the time of the call, so tests call Info again after moving a
        // cursor.
        scope.GetCursorInfo(info);
        return info;
    }
    // Channel 1 takes the values 0 ... 100 over the ten seconds of the picture, one every
    // 100 ms; then the scope stops.
    void FeedRamp()
    {
        scope.SetRunScope(true);
        for (int i = 0; i <= 100; ++i) {
            // Sample i has value i and is stamped i * 100 ms after day 46000, so the 101 samples
            // span 10000 ms. That is ten divisions at the default 1000 ms per division, with value
            // 100 newest at the right edge.
            const TASCIIProcDataObj sample(i, 46000.0 + i * 100 / MsecsPerDay, 0);
            Deliver({&sample, nullptr, nullptr, nullptr});
        }
        // Stopping leaves a frozen trace, which the zoom and pan tests need, because the wheel
        // does nothing while samples arrive.
        scope.SetRunScope(false);
    }
    void ShowBox()
    {
        box.show();
        // A fatal assertion here only leaves this helper, so callers wrap ShowBox in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    // Notches of 120, positive away from the user.
    void Wheel(QPoint At, int Delta, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        // Only the vertical angle delta is set and the pixel delta is empty; the global position
        // is mapped from the box so both positions agree.
        QWheelEvent event(QPointF(At), QPointF(box.mapToGlobal(At)), QPoint(), QPoint(0, Delta), Qt::NoButton,
                          Modifiers, Qt::NoScrollPhase, false);
        // sendEvent delivers the event at once, so the checks that follow already see the new
        // view.
        QApplication::sendEvent(&box, &event);
    }
    void Drag(QPoint From, QPoint To)
    {
        // A left-button press, a single move and a release without modifiers; the scope sees one
        // jump from From to To.
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, From);
        QTest::mouseMove(&box, To);
        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, To);
    }

    TPaintBox box;
    TKSVScope scope;
    std::vector<std::array<bool, 4>> Delivered;
    // Fixed samples with the distinct values 11, 33 and 44, all stamped at time 0.
    const TASCIIProcDataObj s1{11, 0.0, 0};
    const TASCIIProcDataObj s3{33, 0.0, 2};
    const TASCIIProcDataObj s4{44, 0.0, 3};
};

} // namespace

TEST(KSVScope, Defaults)
{
    TKSVScope scope;
    EXPECT_EQ(scope.Channel(1)->Name(), "Cha. 0");
    EXPECT_EQ(scope.Channel(4)->Name(), "Cha. 3");
    EXPECT_EQ(scope.Channel(1)->Color(), clBlue);
    EXPECT_EQ(scope.Channel(2)->Color(), clRed);
    EXPECT_EQ(scope.Channel(3)->Color(), clGreen);
    EXPECT_EQ(scope.Channel(4)->Color(), clBlack);
    EXPECT_EQ(scope.Channel(1)->YScalePerDiv(), 20);
    EXPECT_EQ(scope.Channel(1)->YZeroOffset(), 100);
    EXPECT_EQ(scope.TimeScalePerDiv(), 1000);
    EXPECT_EQ(scope.RefreshRate(), 500);
    EXPECT_EQ(scope.DataSampleRate(), 100);
    EXPECT_FALSE(scope.Enabled());
    EXPECT_FALSE(scope.RunScope());
    EXPECT_EQ(scope.GridColor(), clBlue);
    EXPECT_EQ(scope.DisplayColor(), clBtnFace);
    EXPECT_EQ(scope.Cursors().Amplitude1.Y, 200);
    EXPECT_EQ(scope.Cursors().Amplitude2.Y, 300);
    EXPECT_EQ(scope.Cursors().Time1.X, 200);
    EXPECT_EQ(scope.Cursors().Time2.X, 300);
    TCursorInfo info;
    scope.SetCursorEnable(ckAmplitude | ckTime);
    // Without a paint box there is no grid to map onto, so both times and values read -1 and the
    // differences read 0.
    scope.GetCursorInfo(info); // no paint box
    EXPECT_EQ(info.T1, -1);
    EXPECT_EQ(info.Y2, -1);
    EXPECT_EQ(info.DT, 0);
    EXPECT_EQ(info.DY, 0);
}

TEST_F(ScopeTest, SamplesAreTakenOnlyWhileRunning)
{
    // The scope is not yet running, so nothing is stored and the callback is not called.
    Deliver({&s1, nullptr, &s3, &s4});
    EXPECT_EQ(Sizes(), (std::array<size_t, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(Delivered.empty());

    scope.SetRunScope(true);
    Deliver({&s1, nullptr, &s3, &s4});
    EXPECT_EQ(Sizes(), (std::array<size_t, 4>{1, 0, 1, 1}));
    ASSERT_EQ(Delivered.size(), 1u);
    // Channel 2 got a null pointer, so its flag is false while the other three are true.
    EXPECT_EQ(Delivered[0], (std::array<bool, 4>{true, false, true, true}));
    EXPECT_EQ(scope.ChannelPoints(4)[0].Value, 44);

    scope.SetRunScope(false); // the picture freezes with its points
    Deliver({&s1, nullptr, &s3, &s4});
    EXPECT_EQ(Sizes(), (std::array<size_t, 4>{1, 0, 1, 1}));
}

TEST_F(ScopeTest, SwitchingOnAgainStartsEmpty)
{
    scope.SetRunScope(true);
    scope.SetEnabled(true);
    Deliver({&s1, nullptr, nullptr, nullptr});
    // Switching off keeps the points; only switching on again clears them.
    scope.SetEnabled(false);
    EXPECT_EQ(Sizes()[0], 1u);
    scope.SetEnabled(true);
    EXPECT_EQ(Sizes()[0], 0u);
}

TEST_F(ScopeTest, SignalsResolveWhenSetAndSurviveANewReadout)
{
    scope.SetRunScope(true);
    Deliver({&s1, nullptr, nullptr, nullptr});
    scope.Channel(1)->SetSignal("A"); // unchanged: nothing happens
    EXPECT_EQ(Sizes()[0], 1u);
    scope.Channel(1)->SetSignal("a"); // another name for the same position keeps the points
    EXPECT_EQ(Sizes()[0], 1u);

    QStringList reported;
    scope.OnProcessDataChanged = [&](TKSVScope *, const QStringList &names) { reported = names; };
    // In the new list A moves from position 0 to position 1; the callback reports the names in
    // list order.
    scope.AssignProcessData(ScopeProcessList({"X", "A"}).get());
    EXPECT_EQ(reported, (QStringList{"X", "A"}));
    EXPECT_EQ(scope.Channel(1)->Signal(), "a");
    EXPECT_EQ(scope.PaintThread().ChannelDataIndex(0), 0) << "kept until the signal is set again";
    scope.Channel(1)->SetSignal("A");
    // Setting the signal again resolves it to position 1 and clears the old points, because the
    // position changed.
    EXPECT_EQ(scope.PaintThread().ChannelDataIndex(0), 1);
    EXPECT_EQ(Sizes()[0], 0u);
    scope.Channel(2)->SetSignal("nothing such"); // off
    // A name that is not in the list gives position -1, and the channel holds no points.
    EXPECT_EQ(scope.PaintThread().ChannelDataIndex(1), -1);
    EXPECT_TRUE(scope.ChannelPoints(2).empty());
}

// Paint box 1000 x 600 (grid from (70, 50) to (930, 550)), 20 % per division from -100.
TEST_F(ScopeTest, CursorReadOuts)
{
    struct {
        int Row;
        double Value;
    } rows[] = {{50, 100.0}, {550, -100.0}, {300, 0.0}};
    for (const auto &r : rows) {
        scope.Cursors().Amplitude1.Y = r.Row;
        EXPECT_DOUBLE_EQ(Info().Y1, r.Value) << r.Row;
    }
    struct {
        int Column;
        double Ms;
    } columns[] = {{930, 0.0}, {70, 10000.0}, {500, 5000.0}};
    for (const auto &c : columns) {
        scope.Cursors().Time2.X = c.Column;
        EXPECT_DOUBLE_EQ(Info().T2, c.Ms) << c.Column;
    }
    scope.Cursors().Amplitude1.Y = 50;
    scope.Cursors().Amplitude1.Y = 50;
    scope.Cursors().Amplitude2.Y = 300;
    scope.Cursors().Time1.X = 70;
    // Y1 at row 50 is 100 and Y2 at row 300 is 0, so DY = 100. T1 at column 70 is 10000 ms and T2
    // is still at column 500 from the loop, 5000 ms, so DT = 5000.
    EXPECT_DOUBLE_EQ(Info().DY, 100.0);
    EXPECT_DOUBLE_EQ(Info().DT, 5000.0);
}

TEST_F(ScopeTest, DraggingACursor)
{
    std::vector<TCursorInfo> reported;
    // Every report is kept, so the last one shows where the drag ended.
    scope.OnCursorPosChanged = [&](TKSVScope *, const TCursorInfo &info) { reported.push_back(info); };
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // 4 pixels above Amplitude1 (row 200), also within 5 pixels of Time1 (column 200): the
    // amplitude cursor wins, though no cursor is shown.
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(203, 196));
    QTest::mouseMove(&box, QPoint(400, 300));
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_EQ(scope.Cursors().Amplitude1.Y, 300);
    EXPECT_EQ(scope.Cursors().Time1.X, 200);
    ASSERT_FALSE(reported.empty());
    // Row 300 is the middle line, which reads 0.
    EXPECT_DOUBLE_EQ(reported.back().Y1, 0.0);

    // The press lies on Amplitude2 (row 300) and on Time2 (column 300), yet with Shift held
    // neither cursor moves.
    QTest::mousePress(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 300)); // grabs nothing
    QTest::mouseMove(&box, QPoint(310, 100));
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(310, 100));
    EXPECT_EQ(scope.Cursors().Amplitude1.Y, 300);
    EXPECT_EQ(scope.Cursors().Time2.X, 300);
}

TEST(ScopeCusors, HitTestOrderAndTolerance)
{
    TScopeCusors cursors;
    // Cursors stand at rows 200 and 300 and columns 200 and 300.
    cursors.Amplitude1.Y = 200;
    cursors.Amplitude2.Y = 300;
    cursors.Time1.X = 200;
    cursors.Time2.X = 300;
    struct {
        int X, Y;
        TScopeCursor *Expected;
    } cases[] = {
        {200, 200, &cursors.Amplitude1}, {10, 205, &cursors.Amplitude1}, {10, 294, nullptr},
        {10, 295, &cursors.Amplitude2}, {195, 10, &cursors.Time1}, {306, 10, nullptr}, {299, 10, &cursors.Time2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cursors.HitTest(c.X, c.Y), c.Expected) << c.X << "," << c.Y;
}

// Cursors are drawn over the copy, never into the frame buffer.
TEST_F(ScopeTest, CopyToBitmapAddsTheShownCursors)
{
    scope.SetDisplayColor(clWhite);
    // A frame is drawn now instead of waiting for the paint thread, so the copy has a known
    // content.
    scope.PaintThread().DrawFrameNow();
    QImage plain;
    ASSERT_TRUE(scope.CopyToBitmap(plain));
    EXPECT_EQ(plain.size(), QSize(1000, 600));
    // Point (10, 200) is left of the grid on Amplitude1's row; with no cursor shown it keeps the
    // white background.
    EXPECT_EQ(QColor(plain.pixel(10, 200)), QColor(Qt::white));
    scope.SetCursorEnable(ckAmplitude);
    QImage withCursors;
    ASSERT_TRUE(scope.CopyToBitmap(withCursors));
    EXPECT_EQ(QColor(withCursors.pixel(10, 200)), QColor(Qt::black));
    EXPECT_EQ(QColor(withCursors.pixel(200, 10)), QColor(Qt::white)) << "time cursors are off";
    // The frame itself stays white at the same point after the copy with cursors.
    EXPECT_EQ(QColor(scope.PaintThread().Frame().pixel(10, 200)), QColor(Qt::white));
}

// The cursor lines and the time labels stand out from any background: dark ones get light
// lines and labels, light ones dark.
TEST_F(ScopeTest, CursorsContrastWithTheBackground)
{
    scope.SetCursorEnable(ckAmplitude | ckTime);
    // The backgrounds run from black through dark blue and dark grey to white and the button face
    // colour, so both the light and the dark cursor colours are tested.
    for (TColor background : {clBlack, RgbColor(0, 0, 0x80), RgbColor(0x40, 0x40, 0x40), clWhite, clBtnFace}) {
        scope.SetDisplayColor(background);
        scope.PaintThread().DrawFrameNow();
        QImage copy;
        ASSERT_TRUE(scope.CopyToBitmap(copy));
        // The reference gray is taken at (10, 10), away from every cursor row and column.
        const int fill = qGray(copy.pixel(10, 10));
        for (QPoint onCursor : {QPoint(10, 200), QPoint(200, 10)})
            EXPECT_GT(std::abs(qGray(copy.pixel(onCursor)) - fill), 128)
                << std::hex << background << " at " << onCursor.x() << "," << onCursor.y();
        // The time labels below the grid stand out as well.
        int contrasting = 0;
        // Rows 555 to 574 lie just below the grid's bottom line at 550, around the middle column,
        // where the time labels are drawn.
        for (int y = 555; y < 575; ++y)
            for (int x = 400; x < 460; ++x)
                contrasting += std::abs(qGray(copy.pixel(x, y)) - fill) > 128;
        EXPECT_GT(contrasting, 10) << std::hex << background << ": time labels";
    }
}

TEST_F(ScopeTest, RemovingThePaintBoxDetachesIt)
{
    scope.SetDestPaintBox(nullptr);
    // Every handler the scope installed on the box is empty again.
    EXPECT_FALSE(box.OnPaint);
    EXPECT_FALSE(box.OnMouseDown);
    EXPECT_FALSE(box.OnMouseMove);
    EXPECT_FALSE(box.OnMouseUp);
    QImage image;
    // With no paint box there is nothing to copy from, so CopyToBitmap fails.
    EXPECT_FALSE(scope.CopyToBitmap(image));
}

TEST_F(ScopeTest, FramesReachThePaintBox)
{
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // A refresh rate far below the default of 500 lets three frames arrive well within the wait.
    scope.SetRefreshRate(20);
    scope.SetEnabled(true);
    scope.SetRunScope(true);
    // Frames are counted from the number before the check, so three new ones are required.
    const int before = scope.PaintThread().FramesDrawn();
    EXPECT_TRUE(WaitFor([&] { return scope.PaintThread().FramesDrawn() >= before + 3; }, 5000));
    scope.SetEnabled(false);
}

// --- zoom and pan of a stopped trace ------------------------------------------------------

// Zoomed fourfold about the middle both ways: 3750 ... 6250 ms before the newest sample and
// -25 ... 25 on channel 1. The read-outs and the values under the time cursors follow.
TEST_F(ScopeTest, CursorReadOutsInAZoomedView)
{
    FeedRamp();
    TScopeView view;
    // Factor 4 about the middle of 0 ... 10000 ms leaves a span of 2500 centred on 5000. On
    // channel 1, -100 ... 100 becomes a span of 50 centred on 0.
    view.ZoomTime(4, 0.5);
    view.ZoomAmplitude(0, 4, 0.5);
    scope.SetView(view);
    struct {
        int Row;
        double Value;
    } rows[] = {{50, 25.0}, {550, -25.0}, {300, 0.0}, {250, 5.0}};
    for (const auto &r : rows) {
        scope.Cursors().Amplitude1.Y = r.Row;
        EXPECT_NEAR(Info().Y1, r.Value, 1e-9) << r.Row;
    }
    struct {
        int Column;
        double Ms;
    } columns[] = {{930, 3750.0}, {70, 6250.0}, {500, 5000.0}};
    for (const auto &c : columns) {
        scope.Cursors().Time2.X = c.Column;
        EXPECT_NEAR(Info().T2, c.Ms, 1e-9) << c.Column;
    }
    scope.Cursors().Amplitude1.Y = 50;
    scope.Cursors().Amplitude2.Y = 300;
    scope.Cursors().Time1.X = 70;
    scope.Cursors().Time2.X = 930;
    EXPECT_NEAR(Info().DY, 25.0, 1e-9);
    EXPECT_NEAR(Info().DT, 2500.0, 1e-9);

    const std::vector<TCursorValueRow> values = TScopeCursorValues::Rows(scope, Info());
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values[0].Channel, 1);
    // V1 at T1 (6250 ms before the newest sample) is 100 - 62.5 = 37.5 on the ramp, and V2 at 3750
    // ms is 62.5.
    ASSERT_TRUE(values[0].V1 && values[0].V2);
    EXPECT_NEAR(*values[0].V1, 37.5, 1e-3) << "the ramp at the left edge of the view";
    EXPECT_NEAR(*values[0].V2, 62.5, 1e-3) << "the ramp at the right edge of the view";
}

// The wheel zooms the time axis about the mouse, Ctrl+wheel the cursor channel's amplitude about
// the mouse; the labels follow; turning back returns to the full picture. While samples arrive
// the wheel does nothing, and Start shows the full picture again.
TEST_F(ScopeTest, WheelZoomsAStoppedTrace)
{
    ASSERT_NO_FATAL_FAILURE(ShowBox());
    FeedRamp();
    TScopePaintThread &thread = scope.PaintThread();
    EXPECT_EQ(thread.TimeLabels().front(), "-10.0 s");
    EXPECT_EQ(thread.AmplitudeLabels(0).front(), "-100");

    // One notch shrinks the 10000 ms span to 8000 about the middle, so the view runs from 1000 to
    // 9000 ms at 800 ms per division. The labels then step by 0.8 s: -9.0, -8.2 ... -1.0.
    Wheel({500, 300}, 120); // one notch in about the middle: 1000 ... 9000 ms
    EXPECT_NEAR(scope.TimeWindow().NewestMs, 1000, 1e-6);
    EXPECT_NEAR(scope.TimeWindow().MsPerDiv, 800, 1e-6);
    const QStringList times = thread.TimeLabels();
    EXPECT_EQ(times.front(), "-9.0 s");
    EXPECT_EQ(times[1], "-8.2 s");
    EXPECT_EQ(times.back(), "-1.0 s");
    EXPECT_FALSE(scope.View().AmplitudeZoomed(0));

    // Two notches divide 20 per division by 1.25 twice, giving 12.8. The bottom line under the
    // mouse stays at -100 and the top becomes -100 + 10 * 12.8 = 28. The zoomed labels gain a
    // decimal place.
    Wheel({500, 550}, 240, Qt::ControlModifier); // two notches about the bottom line: -100 ... 28
    EXPECT_NEAR(scope.ValueWindow(1).Bottom, -100, 1e-9);
    EXPECT_NEAR(scope.ValueWindow(1).PerDiv, 12.8, 1e-9);
    const QStringList values = thread.AmplitudeLabels(0);
    EXPECT_EQ(values.front(), "-100.0");
    EXPECT_EQ(values[1], "-87.2");
    EXPECT_EQ(values.back(), "28.0");
    // AmplitudeLabels(1) belongs to channel 2, which was not zoomed.
    EXPECT_EQ(thread.AmplitudeLabels(1).back(), "100") << "the other channels keep their range";
    EXPECT_EQ(scope.ChannelPoints(1).size(), 101u) << "zooming keeps every sample";

    // Turning the same notches back undoes both zooms exactly.
    Wheel({500, 300}, -120);
    Wheel({500, 550}, -240, Qt::ControlModifier);
    EXPECT_FALSE(scope.View().Zoomed());
    EXPECT_EQ(thread.TimeLabels().front(), "-10.0 s");

    Wheel({500, 300}, 360);
    ASSERT_TRUE(scope.View().Zoomed());
    // Starting again clears the zoom, and while the scope runs further wheel turns change nothing.
    scope.SetRunScope(true);
    EXPECT_FALSE(scope.View().Zoomed()) << "Start shows the full picture";
    Wheel({500, 300}, 360);
    EXPECT_FALSE(scope.View().Zoomed()) << "the rolling chart is not zoomed";
}

// A drag that grabs no cursor pans, within the full picture; one that grabs a cursor moves it;
// Home returns to the full picture.
TEST_F(ScopeTest, DragPansWhereNoCursorIsHitAndHomeResets)
{
    ASSERT_NO_FATAL_FAILURE(ShowBox());
    FeedRamp();
    TScopeView view;
    // At factor 2 the time axis has 500 ms per division and channel 1 has 10 per division.
    view.ZoomTime(2, 0.5);         // 2500 ... 7500 ms
    view.ZoomAmplitude(0, 2, 0.5); // -50 ... 50
    scope.SetView(view);
    const TScopeCusors shown = scope.Cursors();
    // No amplitude cursor lies near row 420, so the first drag grabs nothing and pans.
    ASSERT_GT(std::abs(shown.Amplitude1.Y - 420), 50);
    ASSERT_GT(std::abs(shown.Amplitude2.Y - 420), 50);

    // A quarter of the grid to the right shows older samples, 100 pixels up lower values.
    Drag({600, 420}, {815, 320});
    EXPECT_NEAR(scope.TimeWindow().NewestMs, 3750, 1e-6);
    EXPECT_NEAR(scope.ValueWindow(1).Bottom, -70, 1e-9);

    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, {600, 420});
    // Going 2000 pixels further would pass the oldest sample; with a 5000 ms span the newest edge
    // stops at 10000 - 5000 = 5000.
    QTest::mouseMove(&box, {2600, 420});
    EXPECT_NEAR(scope.TimeWindow().NewestMs, 5000, 1e-6) << "stops at the oldest end";
    // The pan is measured from the press point rather than added up, so returning there restores
    // the view from before the clamp.
    QTest::mouseMove(&box, {600, 420});
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, {600, 420});
    EXPECT_NEAR(scope.TimeWindow().NewestMs, 3750, 1e-6) << "back where the drag began";

    const TScopeView panned = scope.View();
    const int row = scope.Cursors().Amplitude2.Y;
    ASSERT_GT(row, 60);
    ASSERT_LT(row, 540);
    // The press is on Amplitude2's row, so the drag moves that cursor by 40 rows and leaves the
    // view alone.
    Drag({500, row}, {500, row + 40});
    EXPECT_EQ(scope.Cursors().Amplitude2.Y, row + 40);
    EXPECT_TRUE(scope.View() == panned) << "a cursor drag does not pan";

    // The Home key reaches the box only when it has keyboard focus.
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Home);
    EXPECT_FALSE(scope.View().Zoomed());
    EXPECT_EQ(scope.Cursors().Time1.X, 200) << "the time cursors stand where they stood before zooming";
    EXPECT_EQ(scope.Cursors().Time2.X, 300);
    EXPECT_EQ(scope.Cursors().Amplitude1.Y, 200);
}

// Cursors stay on their samples while the view changes, and read the same times and values.
TEST_F(ScopeTest, CursorsKeepTheirTimesAndValuesWhileZooming)
{
    // In the full view column 500 is 5000 ms and row 250 is one division of 20 above the middle
    // line.
    scope.Cursors().Time1.X = 500;      // 5000 ms
    scope.Cursors().Amplitude1.Y = 250; // 20
    const TCursorInfo before = Info();
    TScopeView view;
    view.ZoomTime(2, 1);           // 0 ... 5000 ms
    view.ZoomAmplitude(0, 4, 0.5); // -25 ... 25
    scope.SetView(view);
    // With the view running from 0 to 5000 ms, 5000 ms sits on the left edge, column 70. At 5 per
    // division, 20 lies 4 divisions above the middle line, at row 300 - 200 = 100.
    EXPECT_EQ(scope.Cursors().Time1.X, 70);
    EXPECT_EQ(scope.Cursors().Amplitude1.Y, 100);
    EXPECT_NEAR(Info().T1, before.T1, 1e-9);
    EXPECT_NEAR(Info().Y1, before.Y1, 1e-9);
    for (int i = 0; i < 5; ++i)
        Wheel({321, 123}, 120);
    // At 1.25 per notch, 500 ms per division becomes 500 / 1.25^5 ≈ 164, about 1.9 ms per pixel.
    const double pixelMs = scope.TimeWindow().MsPerDiv / 86;
    EXPECT_LT(pixelMs, 3.0);
    EXPECT_NEAR(Info().T1, before.T1, pixelMs / 2) << "within the pixel it is drawn on";
    // Resetting puts the cursors back on the pixels they had in the full view.
    scope.ResetView();
    EXPECT_EQ(scope.Cursors().Time1.X, 500);
    EXPECT_EQ(scope.Cursors().Amplitude1.Y, 250);
}

// The CSV export writes the samples of the visible span, timed as the labels count.
TEST_F(ScopeTest, CsvHoldsTheVisibleSpan)
{
    FeedRamp();
    // The header comes first, then one row per sample, with times in ms before the newest sample
    // and empty fields for channels without samples; 1 + 101 rows.
    const QStringList full = TScopeTraceExport::Csv(scope).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(full.size(), 102);
    EXPECT_EQ(full[0], "Time [ms],A,B,C,D");
    EXPECT_EQ(full[1], "-10000,0,,,");
    EXPECT_EQ(full.last(), "0,100,,,");

    TScopeView view;
    // From 3750 to 6250 ms before the newest sample, the 100 ms grid holds -6200 ... -3800, which
    // is 25 samples plus the header.
    view.ZoomTime(4, 0.5); // 3750 ... 6250 ms
    scope.SetView(view);
    const QStringList zoomed = TScopeTraceExport::Csv(scope).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(zoomed.size(), 26);
    EXPECT_EQ(zoomed[1], "-6200,38,,,");
    EXPECT_EQ(zoomed.last(), "-3800,62,,,");
    // Exporting a zoomed span leaves every stored sample in place.
    EXPECT_EQ(scope.ChannelPoints(1).size(), 101u);
}

// A new range or signal is a new full picture for that channel, a new time base for the time
// axis; a new colour changes nothing.
TEST_F(ScopeTest, NewSettingsShowTheirAxisWhole)
{
    TScopeView view;
    view.ZoomTime(2, 0.5);
    for (int channel = 0; channel < 4; ++channel)
        view.ZoomAmplitude(channel, 2, 0.5);
    scope.SetView(view);
    scope.Channel(1)->SetColor(clRed);
    EXPECT_TRUE(scope.View().AmplitudeZoomed(0));
    scope.Channel(1)->SetYScalePerDiv(10);
    scope.Channel(2)->SetYZeroOffset(0);
    // Channel 3 changes from C to D, which resets its zoom (index 2); channel 4 already shows D
    // and stays zoomed.
    scope.Channel(3)->SetSignal("D");
    EXPECT_FALSE(scope.View().AmplitudeZoomed(0));
    EXPECT_FALSE(scope.View().AmplitudeZoomed(1));
    EXPECT_FALSE(scope.View().AmplitudeZoomed(2));
    EXPECT_TRUE(scope.View().AmplitudeZoomed(3));
    EXPECT_TRUE(scope.View().TimeZoomed());
    // A new time base resets only the time zoom.
    scope.SetTimeScalePerDiv(2000);
    EXPECT_FALSE(scope.View().TimeZoomed());
}
