#include "asciiprocdataobj.h"
#include "ksvscope.h"
#include "ksvscopechasettings.h"
#include "modprocessdata.h"
#include "modproccommand.h"
#include "paintbox.h"
#include "waitfor.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TModProcessData> ProcessList(const QStringList &names, int compFactor = 1)
{
    auto list = std::make_unique<TModProcessData>();
    for (const QString &name : names) {
        auto *cmd = new TModProcCommand;
        cmd->Name = name;
        cmd->CompFactor = compFactor;
        list->Add(cmd);
    }
    return list;
}

// A scope on a 1000 x 600 paint box with the process values A, B, C, D.
class ScopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.resize(1000, 600);
        scope.SetDestPaintBox(&box);
        scope.OnScopeData = [this](const TASCIIProcDataObj *c1, const TASCIIProcDataObj *c2,
                                   const TASCIIProcDataObj *c3, const TASCIIProcDataObj *c4) {
            Delivered.push_back({c1 != nullptr, c2 != nullptr, c3 != nullptr, c4 != nullptr});
        };
        scope.AssignProcessData(ProcessList({"A", "B", "C", "D"}).get());
        for (int n = 1; n <= 4; ++n)
            scope.Channel(n)->SetSignal(QString(QChar('A' + n - 1)));
    }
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
        scope.GetCursorInfo(info);
        return info;
    }

    TPaintBox box;
    TKSVScope scope;
    std::vector<std::array<bool, 4>> Delivered;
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
    scope.GetCursorInfo(info); // no paint box
    EXPECT_EQ(info.T1, -1);
    EXPECT_EQ(info.Y2, -1);
    EXPECT_EQ(info.DT, 0);
    EXPECT_EQ(info.DY, 0);
}

TEST_F(ScopeTest, SamplesAreTakenOnlyWhileRunning)
{
    Deliver({&s1, nullptr, &s3, &s4});
    EXPECT_EQ(Sizes(), (std::array<size_t, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(Delivered.empty());

    scope.SetRunScope(true);
    Deliver({&s1, nullptr, &s3, &s4});
    EXPECT_EQ(Sizes(), (std::array<size_t, 4>{1, 0, 1, 1}));
    ASSERT_EQ(Delivered.size(), 1u);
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
    scope.AssignProcessData(ProcessList({"X", "A"}).get());
    EXPECT_EQ(reported, (QStringList{"X", "A"}));
    EXPECT_EQ(scope.Channel(1)->Signal(), "a");
    EXPECT_EQ(scope.PaintThread().ChannelDataIndex(0), 0) << "kept until the signal is set again";
    scope.Channel(1)->SetSignal("A");
    EXPECT_EQ(scope.PaintThread().ChannelDataIndex(0), 1);
    EXPECT_EQ(Sizes()[0], 0u);
    scope.Channel(2)->SetSignal("nothing such"); // off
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
    scope.Cursors().Amplitude2.Y = 300;
    scope.Cursors().Time1.X = 70;
    EXPECT_DOUBLE_EQ(Info().DY, 100.0);
    EXPECT_DOUBLE_EQ(Info().DT, 5000.0);
}

TEST_F(ScopeTest, DraggingACursor)
{
    std::vector<TCursorInfo> reported;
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
    EXPECT_DOUBLE_EQ(reported.back().Y1, 0.0);

    QTest::mousePress(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 300)); // grabs nothing
    QTest::mouseMove(&box, QPoint(310, 100));
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(310, 100));
    EXPECT_EQ(scope.Cursors().Amplitude1.Y, 300);
    EXPECT_EQ(scope.Cursors().Time2.X, 300);
}

TEST(ScopeCusors, HitTestOrderAndTolerance)
{
    TScopeCusors cursors;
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
    scope.PaintThread().DrawFrameNow();
    QImage plain;
    ASSERT_TRUE(scope.CopyToBitmap(plain));
    EXPECT_EQ(plain.size(), QSize(1000, 600));
    EXPECT_EQ(QColor(plain.pixel(10, 200)), QColor(Qt::white));
    scope.SetCursorEnable(ckAmplitude);
    QImage withCursors;
    ASSERT_TRUE(scope.CopyToBitmap(withCursors));
    EXPECT_EQ(QColor(withCursors.pixel(10, 200)), QColor(Qt::black));
    EXPECT_EQ(QColor(withCursors.pixel(200, 10)), QColor(Qt::white)) << "time cursors are off";
    EXPECT_EQ(QColor(scope.PaintThread().Frame().pixel(10, 200)), QColor(Qt::white));
}

// The cursor lines and the time labels stand out from any background: dark ones get light
// lines and labels, light ones dark.
TEST_F(ScopeTest, CursorsContrastWithTheBackground)
{
    scope.SetCursorEnable(ckAmplitude | ckTime);
    for (TColor background : {clBlack, RgbColor(0, 0, 0x80), RgbColor(0x40, 0x40, 0x40), clWhite, clBtnFace}) {
        scope.SetDisplayColor(background);
        scope.PaintThread().DrawFrameNow();
        QImage copy;
        ASSERT_TRUE(scope.CopyToBitmap(copy));
        const int fill = qGray(copy.pixel(10, 10));
        for (QPoint onCursor : {QPoint(10, 200), QPoint(200, 10)})
            EXPECT_GT(std::abs(qGray(copy.pixel(onCursor)) - fill), 128)
                << std::hex << background << " at " << onCursor.x() << "," << onCursor.y();
        // The time labels below the grid stand out as well.
        int contrasting = 0;
        for (int y = 555; y < 575; ++y)
            for (int x = 400; x < 460; ++x)
                contrasting += std::abs(qGray(copy.pixel(x, y)) - fill) > 128;
        EXPECT_GT(contrasting, 10) << std::hex << background << ": time labels";
    }
}

TEST_F(ScopeTest, RemovingThePaintBoxDetachesIt)
{
    scope.SetDestPaintBox(nullptr);
    EXPECT_FALSE(box.OnPaint);
    EXPECT_FALSE(box.OnMouseDown);
    EXPECT_FALSE(box.OnMouseMove);
    EXPECT_FALSE(box.OnMouseUp);
    QImage image;
    EXPECT_FALSE(scope.CopyToBitmap(image));
}

TEST_F(ScopeTest, FramesReachThePaintBox)
{
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    scope.SetRefreshRate(20);
    scope.SetEnabled(true);
    scope.SetRunScope(true);
    const int before = scope.PaintThread().FramesDrawn();
    EXPECT_TRUE(WaitFor([&] { return scope.PaintThread().FramesDrawn() >= before + 3; }, 5000));
    scope.SetEnabled(false);
}
