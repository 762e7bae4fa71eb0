/*
 * Draws scope frames on a worker thread and hands finished images to the caller. Setters and
 * sample input change channel state under FLock, and the setters redraw only the cached background
 * image. DrawFrameLocked copies that background into the back image, draws each enabled channel's
 * polyline and the trigger mark, and swaps the result into the front image under FFrontLock.
 * Frame() reads the front image under FFrontLock alone. Execute waits on a message queue: activate
 * starts drawing repeatedly at FRefreshRate, deactivate stops it, and repaint draws once. The
 * destructor posts quit and joins the thread.
 */
#include "scopepaintthread.h"

#include "asciiprocdataobj.h"
#include "binprocdataobj.h"
#include "scopechannel.h"
#include "scopegeometry.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// FLineWidth indexes this table, so its value must be 0, 1 or 2.
constexpr int PenWidths[] = {1, 2, 4};
constexpr int LabelBoxWidth = 200;

// Amplitude labels of the k-th channel that is on: two columns left of the grid, two right.
void DrawAmplitudeLabel(QPainter &p, const TScopeGeometry &g, int k, int y, const QString &text)
{
    const int height = p.fontMetrics().height();
    switch (k) {
    case 0:
        // Channels 0 and 1 are right-aligned at 5 and 40 pixels left of the grid, and channels 2
        // and 3 left-aligned at 5 and 40 pixels right of it.
        p.drawText(QRect(g.L - 5 - LabelBoxWidth, y - 10, LabelBoxWidth, height), Qt::AlignRight | Qt::AlignTop, text);
        break;
    case 1:
        p.drawText(QRect(g.L - 40 - LabelBoxWidth, y - 10, LabelBoxWidth, height), Qt::AlignRight | Qt::AlignTop, text);
        break;
    case 2:
        p.drawText(QRect(g.Right() + 5, y - 10, LabelBoxWidth, height), Qt::AlignLeft | Qt::AlignTop, text);
        break;
    default:
        p.drawText(QRect(g.Right() + 40, y - 10, LabelBoxWidth, height), Qt::AlignLeft | Qt::AlignTop, text);
        break;
    }
}

// Many more points than pixel columns: within one column the line only runs up and down
// between the lowest and the highest point, so the column's entry, extremes and exit draw the
// same pixels as all its points.
void CompressColumns(std::vector<QPoint> &points)
{
    size_t out = 0;
    size_t i = 0;
    const size_t n = points.size();
    // Writing back into the same vector works because a column's points are all read before it is
    // written. Its at most four outputs, after dropping repeats, never outnumber its points.
    auto put = [&](int x, int y) {
        if (out == 0 || points[out - 1] != QPoint(x, y))
            points[out++] = QPoint(x, y);
    };
    while (i < n) {
        const int x = points[i].x();
        const int first = points[i].y();
        int low = first;
        int high = first;
        int last = first;
        for (; i < n && points[i].x() == x; ++i) {
            last = points[i].y();
            low = std::min(low, last);
            high = std::max(high, last);
        }
        put(x, first);
        // The extremes are visited in the order that ends at the one nearer the exit, so the
        // column is drawn without an extra return stroke.
        if (first <= last) {
            put(x, low);
            put(x, high);
        } else {
            put(x, high);
            put(x, low);
        }
        put(x, last);
    }
    points.resize(out);
}

// A polyline drawn with a square brush of Width pixels straight into the image's memory: one
// brush stamp per step along each segment's longer axis. QPainter strokes a long wide polyline
// as one polygon, which is far too slow for thousands of points.
void DrawPolyline(QImage &image, const std::vector<QPoint> &points, QRgb color, int width)
{
    const int w = image.width();
    const int h = image.height();
    // The brush sits around each point. Width 4 gives before = 2 and covers x - 2 to x + 1.
    const int before = width / 2;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Steps that stay in one column make one rectangle from their lowest to their highest row.
    auto fill = [&](int x, int y0, int y1) {
        // Each rectangle is clipped to the image, so points on or past the border stay in memory
        // bounds.
        const int left = std::max(0, x - before);
        const int right = std::min(w, x - before + width);
        const int top = std::max(0, y0 - before);
        const int bottom = std::min(h, y1 - before + width);
        for (int row = top; row < bottom; ++row) {
            auto *line = reinterpret_cast<QRgb *>(bits + row * stride);
            for (int col = left; col < right; ++col)
                line[col] = color;
        }
    };
    int runX = 0;
    int runLow = 0;
    // runHigh below runLow marks an empty run.
    int runHigh = -1;
    auto stamp = [&](int x, int y) {
        // Stamps in the same column as the current run only widen it. A new column flushes the old
        // run first.
        if (runHigh >= runLow && x == runX) {
            runLow = std::min(runLow, y);
            runHigh = std::max(runHigh, y);
            return;
        }
        if (runHigh >= runLow)
            fill(runX, runLow, runHigh);
        runX = x;
        runLow = runHigh = y;
    };
    // A single point has no segment, so it is stamped on its own.
    if (points.size() == 1)
        stamp(points[0].x(), points[0].y());
    for (size_t i = 1; i < points.size(); ++i) {
        const QPoint a = points[i - 1];
        const QPoint b = points[i];
        const int dx = b.x() - a.x();
        const int dy = b.y() - a.y();
        const int steps = std::max(std::abs(dx), std::abs(dy));
        // 16.16 fixed point along the segment, rounded to the nearest pixel.
        const int64_t xStep = steps ? (int64_t(dx) << 16) / steps : 0;
        const int64_t yStep = steps ? (int64_t(dy) << 16) / steps : 0;
        // The half pixel added here makes the shift by 16 round to the nearest pixel rather than
        // truncate.
        int64_t x = (int64_t(a.x()) << 16) + 0x8000;
        int64_t y = (int64_t(a.y()) << 16) + 0x8000;
        // Each segment leaves out its start, which the previous one drew.
        int k = 0;
        if (i > 1) {
            k = 1;
            x += xStep;
            y += yStep;
        }
        for (; k <= steps; ++k, x += xStep, y += yStep)
            stamp(int(x >> 16), int(y >> 16));
    }
    // This flushes the last open run.
    if (runHigh >= runLow)
        fill(runX, runLow, runHigh);
}

// A label of a zoomed axis with as many decimals as the step between two grid lines needs,
// at most three significant digits of the step.
QString ZoomedLabel(double Value, double Step, int MinDecimals)
{
    int decimals = MinDecimals;
    if (Step > 0 && std::isfinite(Step)) {
        // For example, Step 0.25 has floor(log10) = -1, so most = 3. 0.25 and 2.5 are not whole,
        // 25 is, so 2 decimals are used. Step 250 gives most = 0, which the clamp raises to
        // MinDecimals.
        const int most = std::clamp(2 - int(std::floor(std::log10(Step))), MinDecimals, 6);
        auto exact = [Step](int d) {
            const double scaled = Step * std::pow(10.0, d);
            return std::abs(scaled - std::round(scaled)) < 1e-6;
        };
        while (decimals < most && !exact(decimals))
            ++decimals;
    }
    // Anything below half a unit of the last decimal shown rounds to zero.
    if (std::abs(Value) < 0.5 * std::pow(10.0, -decimals))
        Value = 0; // no "-0.0"
    return QString::number(Value, 'f', decimals);
}

} // namespace

TScopePaintThread::TScopePaintThread() : FGridColor(Qt::blue), FDisplayColor(Qt::lightGray)
{
    // The images are built at the initial size, so Frame() returns the bare background before the
    // first SetSize.
    RecreateImages();
}

TScopePaintThread::~TScopePaintThread()
{
    {
        // Both flags and msQuit are set under the queue lock. This lets the thread wake either
        // from WaitMessage or from the pause in Execute.
        std::lock_guard lock(FQueueLock);
        FWakeEvent = true;
        FTerminated = true;
        FQueue.push_back(msQuit);
    }
    FQueueWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TScopePaintThread::Resume()
{
    // The thread starts only once, and later calls do nothing while it can still be joined.
    if (!FThread.joinable())
        FThread = std::thread([this] { Execute(); });
}

// --- settings ---------------------------------------------------------------------------

void TScopePaintThread::SetSize(int Width, int Height)
{
    Width = std::max(Width, 1);
    Height = std::max(Height, 1);
    std::lock_guard lock(FLock);
    // An unchanged size with existing images keeps everything as it is.
    if (Width == FWidth && Height == FHeight && !FBack.isNull())
        return;
    FWidth = Width;
    FHeight = Height;
    FSizeWidth = Width;
    FSizeHeight = Height;
    // Drawing right after recreating the images replaces the bare background with traces at the
    // new size.
    RecreateImages();
    DrawFrameLocked();
}

// Under the lock. Until the next frame the front image shows the bare background.
void TScopePaintThread::RecreateImages()
{
    // The RGB32 format stores one QRgb per pixel, which is what DrawPolyline writes.
    FBackground = QImage(FWidth, FHeight, QImage::Format_RGB32);
    FBack = QImage(FWidth, FHeight, QImage::Format_RGB32);
    DrawBackground();
    // FFrontLock is taken while FLock is held, the same order DrawFrameLocked uses.
    std::lock_guard front(FFrontLock);
    FFront = FBackground.copy();
}

void TScopePaintThread::SetDisplayColor(const QColor &Color)
{
    std::lock_guard lock(FLock);
    if (Color == FDisplayColor)
        return;
    FDisplayColor = Color;
    // Each setter redraws only the background, so the traces show the change at the next frame.
    DrawBackground();
}

void TScopePaintThread::SetGridColor(const QColor &Color)
{
    std::lock_guard lock(FLock);
    if (Color == FGridColor)
        return;
    FGridColor = Color;
    DrawBackground();
}

void TScopePaintThread::SetLineWidth(TSignalLineWidthKind Kind)
{
    std::lock_guard lock(FLock);
    if (Kind == FLineWidth)
        return;
    FLineWidth = Kind;
    DrawBackground();
}

void TScopePaintThread::SetTimeScale(uint16_t Ms)
{
    std::lock_guard lock(FLock);
    if (Ms == FTimeScale)
        return;
    FTimeScale = Ms;
    // FTimeScale and the channel list's time scale are kept equal, and labels and tracing read one
    // each.
    FChannels.TimeScalePerDiv = Ms;
    DrawBackground();
}

void TScopePaintThread::ApplyChannelSettings(int Channel, int YScalePerDiv, int YZeroOffset, const QColor &Color)
{
    std::lock_guard lock(FLock);
    if (TScopeChannel *channel = FChannels.Channels(Channel)) {
        channel->YScalePerDiv = YScalePerDiv;
        channel->YZeroOffset = YZeroOffset;
        channel->Color = Color;
    }
    // The background is redrawn even when Channel names no channel.
    DrawBackground();
}

void TScopePaintThread::SetView(const TScopeView &View)
{
    std::lock_guard lock(FLock);
    if (View == FChannels.View)
        return;
    FChannels.View = View;
    DrawBackground();
}

void TScopePaintThread::SetChannelSignal(int Channel, int DataIndex, int CompFactor)
{
    std::lock_guard lock(FLock);
    if (TScopeChannel *channel = FChannels.Channels(Channel)) {
        channel->SetDataIndex(DataIndex);
        channel->CompFactor = CompFactor;
    }
    DrawBackground();
}

// --- samples ----------------------------------------------------------------------------

void TScopePaintThread::ClearData()
{
    std::lock_guard lock(FLock);
    for (int i = 0; i < TScopeChannelList::ChannelCount; ++i)
        FChannels.Channels(i)->Points.clear();
    // Clearing also returns to following the newest point and removes the trigger mark.
    FChannels.ViewEnd = 0;
    FMarkChannel = -1;
}

void TScopePaintThread::ShowCapture(const TTriggerCapture &Capture, int TriggerChannel, double Level)
{
    std::lock_guard lock(FLock);
    for (int i = 0; i < TScopeChannelList::ChannelCount; ++i) {
        TScopeChannel *channel = FChannels.Channels(i);
        const std::vector<TChaDataPoint> &points = Capture.Points[size_t(i)];
        // The captured points replace the live ones. ViewEnd then pins the right edge to the
        // capture's end until FollowLatest or ClearData.
        channel->Points.assign(points.begin(), points.end());
    }
    FChannels.ViewEnd = Capture.EndStamp;
    FMarkChannel = TriggerChannel;
    FMarkStamp = Capture.TriggerStamp;
    FMarkLevel = Level;
}

void TScopePaintThread::FollowLatest()
{
    std::lock_guard lock(FLock);
    FChannels.ViewEnd = 0;
    FMarkChannel = -1;
}

double TScopePaintThread::ViewEnd() const
{
    std::lock_guard lock(FLock);
    return FChannels.ViewEnd;
}

// Points are trimmed as they arrive, so a channel never holds more than ten divisions, also
// while no frame is drawn.
void TScopePaintThread::AddSample(const TBaseProcDataObj *Sample)
{
    if (!Sample)
        return;
    std::lock_guard lock(FLock);
    // An ASCII sample carries one value for one process index. Any other sample is asked for each
    // channel's index.
    const auto *single = dynamic_cast<const TASCIIProcDataObj *>(Sample);
    for (int i = 0; i < TScopeChannelList::ChannelCount; ++i) {
        TScopeChannel *channel = FChannels.Channels(i);
        if (channel->DataIndex() < 0)
            continue;
        if (single) {
            if (single->ProcIndex != channel->DataIndex())
                continue;
            channel->Points.push_back({single->TimeStamp, double(single->Value)});
        } else {
            channel->Points.push_back({Sample->TimeStamp, double(Sample->GetValue(channel->DataIndex()))});
        }
        // Each channel is trimmed against its own newest point, not the shared right edge.
        FChannels.Trim(*channel, FSampleRate, channel->Points.back().TimeStamp);
    }
}

void TScopePaintThread::AddChannelSamples(const std::array<const TASCIIProcDataObj *, 4> &Samples)
{
    std::lock_guard lock(FLock);
    for (int i = 0; i < TScopeChannelList::ChannelCount; ++i) {
        if (!Samples[size_t(i)])
            continue;
        TScopeChannel *channel = FChannels.Channels(i);
        channel->Points.push_back({Samples[size_t(i)]->TimeStamp, double(Samples[size_t(i)]->Value)});
        FChannels.Trim(*channel, FSampleRate, channel->Points.back().TimeStamp);
    }
}

std::vector<TChaDataPoint> TScopePaintThread::ChannelPoints(int Channel) const
{
    std::lock_guard lock(FLock);
    const TScopeChannel *channel = FChannels.Channels(Channel);
    if (!channel)
        return {};
    return {channel->Points.begin(), channel->Points.end()};
}

std::vector<QPoint> TScopePaintThread::ChannelPolyline(int Channel)
{
    std::lock_guard lock(FLock);
    std::vector<QPoint> points;
    // A sample rate of 0 is passed as 1, which keeps Trim's count limit active.
    FChannels.GetPolyline(Channel, std::max(1, int(FSampleRate)), FWidth, FHeight, points);
    return points;
}

QStringList TScopePaintThread::TimeLabels() const
{
    std::lock_guard lock(FLock);
    QStringList labels;
    // The labels run from ten divisions back up to the right edge.
    for (int lines = 10; lines >= 0; --lines)
        labels << TimeLabel(lines);
    return labels;
}

QStringList TScopePaintThread::AmplitudeLabels(int Channel) const
{
    std::lock_guard lock(FLock);
    const TScopeChannel *channel = FChannels.Channels(Channel);
    QStringList labels;
    if (channel && channel->DataIndex() >= 0)
        for (int lines = 0; lines <= 10; ++lines)
            labels << AmplitudeLabel(Channel, lines);
    return labels;
}

int TScopePaintThread::ChannelDataIndex(int Channel) const
{
    std::lock_guard lock(FLock);
    const TScopeChannel *channel = FChannels.Channels(Channel);
    return channel ? channel->DataIndex() : -1;
}

int TScopePaintThread::ChannelCompFactor(int Channel) const
{
    std::lock_guard lock(FLock);
    const TScopeChannel *channel = FChannels.Channels(Channel);
    // A missing channel gives 1, not 0, as its factor.
    return channel ? channel->CompFactor : 1;
}

// --- drawing ----------------------------------------------------------------------------

// Under the lock.
void TScopePaintThread::DrawBackground()
{
    if (FBackground.isNull())
        return;
    const TScopeGeometry g = TScopeGeometry::Of(FWidth, FHeight);
    QPainter p(&FBackground);
    const QPen solid(FGridColor, 1, Qt::SolidLine);
    const QPen dotted(FGridColor, 1, Qt::DotLine);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    p.setFont(font);
    p.fillRect(0, 0, FWidth, FHeight, FDisplayColor);

    for (int i = 1; i <= 11; ++i) {
        const int y = (i - 1) * g.DivH + g.T;
        p.setPen(i == 1 || i == 11 ? solid : dotted);
        p.drawLine(g.L, y, g.Right(), y);
        int k = 0;
        for (int c = 0; c < TScopeChannelList::ChannelCount; ++c) {
            const TScopeChannel *channel = FChannels.Channels(c);
            if (!channel || channel->DataIndex() < 0)
                continue;
            p.setPen(channel->Color);
            // k counts only enabled channels, so their labels fill the label columns from the
            // first one on.
            DrawAmplitudeLabel(p, g, k++, y, AmplitudeLabel(c, 11 - i));
        }
    }
    const int labelHeight = p.fontMetrics().height();
    // Black time labels, or white ones on a dark background where black would not show.
    const QColor timeLabels = qGray(FDisplayColor.rgb()) < 128 ? Qt::white : Qt::black;
    for (int i = 1; i <= 11; ++i) {
        const int x = (i - 1) * g.DivW + g.L;
        p.setPen(i == 1 || i == 11 ? solid : dotted);
        p.drawLine(x, g.T, x, g.Bottom());
        p.setPen(timeLabels);
        p.drawText(QRect(x - 16, g.Bottom() + 5, LabelBoxWidth, labelHeight), Qt::AlignLeft | Qt::AlignTop,
                   TimeLabel(11 - i));
    }
}

// The value on the grid line Lines divisions above the bottom line: whole numbers in the full
// picture, as many decimals as the step needs in a zoomed one.
QString TScopePaintThread::AmplitudeLabel(int Channel, int Lines) const
{
    const TScopeChannel *channel = FChannels.Channels(Channel);
    if (!FChannels.View.AmplitudeZoomed(Channel))
        return QString::number(Lines * channel->YScalePerDiv - channel->YZeroOffset);
    const TScopeView::TValueWindow window =
        FChannels.View.Amplitude(Channel, channel->YScalePerDiv, channel->YZeroOffset);
    return ZoomedLabel(window.Bottom + Lines * window.PerDiv, window.PerDiv, 0);
}

// The time of the grid line Lines divisions left of the right edge, in seconds.
QString TScopePaintThread::TimeLabel(int Lines) const
{
    if (!FChannels.View.TimeZoomed())
        return QString::asprintf("%1.1f s", double(-Lines * int(FTimeScale)) / 1000.0);
    const TScopeView::TTimeWindow window = FChannels.View.Time(FTimeScale);
    return ZoomedLabel(-(window.NewestMs + Lines * window.MsPerDiv) / 1000.0, window.MsPerDiv / 1000.0, 1) +
           QStringLiteral(" s");
}

// One block copy of the background, one polyline per channel that is on, then the finished
// picture becomes the front image.
void TScopePaintThread::DrawFrame()
{
    std::lock_guard lock(FLock);
    DrawFrameLocked();
}

void TScopePaintThread::DrawFrameLocked()
{
    // After a swap or a resize, the back image can differ from the background in size. It is
    // rebuilt so the memcpy copies matching buffers.
    if (FBack.size() != FBackground.size())
        FBack = QImage(FBackground.size(), FBackground.format());
    std::memcpy(FBack.bits(), FBackground.constBits(), size_t(FBackground.sizeInBytes()));
    // Once the destructor sets FTerminated, the remaining channels are skipped.
    for (int i = 0; i < TScopeChannelList::ChannelCount && !FTerminated; ++i) {
        const TScopeChannel *channel = FChannels.Channels(i);
        if (!channel || channel->DataIndex() < 0)
            continue;
        if (!FChannels.GetPolyline(i, std::max(1, int(FSampleRate)), FWidth, FHeight, FPolyline))
            continue;
        CompressColumns(FPolyline);
        DrawPolyline(FBack, FPolyline, channel->Color.rgb(), PenWidths[FLineWidth]);
    }
    DrawTriggerMark(FBack);
    {
        std::lock_guard front(FFrontLock);
        // The old front becomes the next back image. Because QImage shares data implicitly, bits()
        // on the back image detaches it from any frame a caller still holds.
        std::swap(FFront, FBack);
    }
}

// Under the lock: a dashed line at the level across the grid in the trigger channel's colour and
// a small triangle above the grid pointing at the trigger point.
void TScopePaintThread::DrawTriggerMark(QImage &Image)
{
    const TScopeChannel *channel = FChannels.Channels(FMarkChannel);
    // The mark is drawn only for a captured view, which has ViewEnd set, and only with a time
    // scale.
    if (!channel || FChannels.ViewEnd <= 0 || FChannels.TimeScalePerDiv == 0)
        return;
    const TScopeGeometry g = TScopeGeometry::Of(FWidth, FHeight);
    QPainter p(&Image);
    // 86400e3 is the number of milliseconds in a day.
    const double ageMs = (FChannels.ViewEnd - FMarkStamp) * 86400e3;
    const int column = TScopeView::Column(FChannels.View.Time(FChannels.TimeScalePerDiv), g, ageMs);
    // Zoomed away from the trigger point: no mark beside the grid pointing at nothing.
    if (!FChannels.View.TimeZoomed() || (column >= g.L && column <= g.Right())) {
        // Unzoomed, a trigger point outside the grid is pinned to the nearer edge.
        const int x = std::clamp(column, g.L, g.Right());
        p.setPen(Qt::NoPen);
        p.setBrush(channel->Color);
        const QPoint triangle[] = {{x, g.T - 1}, {x - 6, g.T - 10}, {x + 6, g.T - 10}};
        p.drawPolygon(triangle, 3);
    }
    // The level line needs an enabled channel with a nonzero scale.
    if (channel->DataIndex() < 0 || channel->YScalePerDiv == 0)
        return;
    const TScopeView::TValueWindow window =
        FChannels.View.Amplitude(FMarkChannel, channel->YScalePerDiv, channel->YZeroOffset);
    const int y = std::clamp(TScopeView::Row(window, g, FMarkLevel), g.T, g.Bottom());
    p.setPen(QPen(channel->Color, 1, Qt::DashLine));
    p.drawLine(g.L, y, g.Right(), y);
}

void TScopePaintThread::DrawFrameNow()
{
    DrawFrame();
}

QImage TScopePaintThread::Frame() const
{
    std::lock_guard front(FFrontLock);
    return FFront;
}

// --- messages and the drawing loop --------------------------------------------------------

void TScopePaintThread::SetActive(bool Active)
{
    PostMessage(Active ? msActivate : msDeactivate);
}

void TScopePaintThread::RequestRepaint()
{
    PostMessage(msRepaint);
}

void TScopePaintThread::PostMessage(TMessage Message)
{
    {
        std::lock_guard lock(FQueueLock);
        FQueue.push_back(Message);
    }
    FQueueWake.notify_all();
}

bool TScopePaintThread::WaitMessage(TMessage &Message)
{
    std::unique_lock lock(FQueueLock);
    // This blocks until the queue holds a message and always returns true.
    FQueueWake.wait(lock, [this] { return !FQueue.empty(); });
    Message = FQueue.front();
    FQueue.pop_front();
    return true;
}

bool TScopePaintThread::TakeMessage(TMessage &Message)
{
    std::lock_guard lock(FQueueLock);
    if (FQueue.empty())
        return false;
    Message = FQueue.front();
    FQueue.pop_front();
    return true;
}

void TScopePaintThread::Execute()
{
    while (!FTerminated) {
        TMessage message = msRepaint;
        WaitMessage(message);
        // Quit goes back to the loop test, which sees FTerminated and ends.
        if (message == msQuit)
            continue;
        // Repaint keeps the current activity. Activate and deactivate set it.
        if (message != msRepaint)
            FActive = message == msActivate;
        do {
            DrawFrame();
            ++FFramesDrawn;
            if (FTerminated)
                break;
            if (OnPainted)
                OnPainted();
            // A queued repaint draws the next frame right away, without the pause.
            bool skipPause = false;
            if (TakeMessage(message)) {
                if (message == msQuit)
                    break;
                if (message == msRepaint)
                    skipPause = true;
                else
                    FActive = message == msActivate;
            }
            if (skipPause)
                continue;
            // The pause ends early for a new message (seen on the next turn) or for destruction.
            std::unique_lock lock(FQueueLock);
            // The pause lasts FRefreshRate ms, at least 1, and ends early for a message or for
            // FWakeEvent.
            FQueueWake.wait_for(lock, std::chrono::milliseconds(std::max(1, int(FRefreshRate))),
                                [this] { return FWakeEvent || !FQueue.empty(); });
            // The destructor sets FWakeEvent, and clearing FActive here ends the drawing loop.
            if (FWakeEvent) {
                FWakeEvent = false;
                FActive = false;
            }
        } while (!FTerminated && FActive);
    }
}
