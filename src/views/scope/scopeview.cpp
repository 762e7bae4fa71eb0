/*
 * Turns the zoom state into axes and pixels. Each axis stores its visible part as shares Lo ... Hi
 * of the full picture. Time and Amplitude scale those shares by the time scale or the channel's
 * scale and offset. The static functions convert between these windows and grid pixels. Zoom and
 * Pan both go through Place, which keeps each window inside 0 ... 1.
 */
#include "scopeview.h"

#include <algorithm>
#include <cmath>

TScopeView::TTimeWindow TScopeView::Time(int TimeScalePerDiv) const
{
    const double fullMs = 10.0 * TimeScalePerDiv;
    // Shares count from the left, oldest, edge, so the right edge's age is (1 - Hi) of the full
    // span; e.g. 100 ms/div, Lo 0.25, Hi 0.75 give NewestMs 250 and MsPerDiv 50.
    return {(1 - FTime.Hi) * fullMs, fullMs * (FTime.Hi - FTime.Lo) / 10};
}

TScopeView::TValueWindow TScopeView::Amplitude(int Channel, int YScalePerDiv, int YZeroOffset) const
{
    const double fullSpan = 10.0 * YScalePerDiv;
    const double bottom = -double(YZeroOffset);
    const TAxis *axis = AmplitudeAxis(Channel);
    if (!axis)
        return {bottom, double(YScalePerDiv)};
    // E.g. scale 10 and offset 20 give a full span of 100 from -20; Lo 0.5, Hi 1 give Bottom 30
    // and PerDiv 5.
    return {bottom + axis->Lo * fullSpan, fullSpan * (axis->Hi - axis->Lo) / 10};
}

const TScopeView::TAxis *TScopeView::AmplitudeAxis(int Channel) const
{
    return Channel >= 0 && Channel < ChannelCount ? &FAmplitude[size_t(Channel)] : nullptr;
}

bool TScopeView::AmplitudeZoomed(int Channel) const
{
    const TAxis *axis = AmplitudeAxis(Channel);
    return axis && !axis->Full();
}

bool TScopeView::Zoomed() const
{
    return TimeZoomed() || std::any_of(FAmplitude.begin(), FAmplitude.end(), [](const TAxis &a) { return !a.Full(); });
}

void TScopeView::ZoomAmplitude(int Channel, double Factor, double At)
{
    if (AmplitudeAxis(Channel))
        FAmplitude[size_t(Channel)].Zoom(Factor, At);
}

void TScopeView::PanAmplitude(int Channel, double Share)
{
    if (AmplitudeAxis(Channel))
        FAmplitude[size_t(Channel)].Pan(Share);
}

void TScopeView::Reset()
{
    *this = TScopeView();
}

void TScopeView::ResetAmplitude(int Channel)
{
    if (AmplitudeAxis(Channel))
        FAmplitude[size_t(Channel)] = {};
}

// --- one axis ---------------------------------------------------------------------------

void TScopeView::TAxis::Zoom(double Factor, double At)
{
    // Zero, negative, NaN and infinite factors leave the axis as it is.
    if (!(Factor > 0) || !std::isfinite(Factor))
        return;
    At = std::clamp(At, 0.0, 1.0);
    const double width = Hi - Lo;
    const double point = Lo + At * width;
    const double newWidth = std::clamp(width / Factor, 1 / MaxZoom, 1.0);
    // The point under At stays put: from the full axis, Factor 2 at At 0.5 gives Lo 0.25 and Hi
    // 0.75.
    Place(point - At * newWidth, newWidth);
}

void TScopeView::TAxis::Pan(double Share)
{
    if (std::isfinite(Share))
        Place(Lo + Share * (Hi - Lo), Hi - Lo);
}

// A window that has grown back to (almost) the whole axis is the full picture exactly, so the
// labels read as they did before zooming.
void TScopeView::TAxis::Place(double NewLo, double Width)
{
    // Rounding can leave the width a hair below 1; it still snaps to the exact full axis.
    if (Width >= 1 - 1e-9) {
        *this = {};
        return;
    }
    // Lo is held so that the whole width fits; Hi is capped at 1 against rounding.
    Lo = std::clamp(NewLo, 0.0, 1 - Width);
    Hi = std::min(1.0, Lo + Width);
}

// --- pixels -----------------------------------------------------------------------------

// Rounded to the nearest pixel also beside the grid, so that a cursor there maps back onto its
// own column or row.

int TScopeView::Column(const TTimeWindow &Window, const TScopeGeometry &g, double AgeMs)
{
    // Adding 0.5 before the floor rounds to the nearest pixel.
    const double offset = std::floor((AgeMs - Window.NewestMs) * g.DivW / Window.MsPerDiv + 0.5);
    // Clamped before the int conversion, so that ages far outside the window cannot overflow.
    return int(std::clamp(g.Right() - offset, -1e9, 1e9));
}

int TScopeView::Row(const TValueWindow &Window, const TScopeGeometry &g, double Value)
{
    const double offset = std::floor((Value - Window.Bottom) / Window.PerDiv * g.DivH + 0.5);
    return int(std::clamp(g.Bottom() - offset, -1e9, 1e9));
}

double TScopeView::AgeAt(const TTimeWindow &Window, const TScopeGeometry &g, int X)
{
    // The inverse of Column, without rounding.
    return Window.NewestMs + double(g.Right() - X) * Window.MsPerDiv / g.DivW;
}

double TScopeView::ValueAt(const TValueWindow &Window, const TScopeGeometry &g, int Y)
{
    // The inverse of Row, without rounding.
    return Window.Bottom + double(g.Bottom() - Y) * Window.PerDiv / g.DivH;
}
