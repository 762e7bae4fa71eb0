#pragma once

#include "scopegeometry.h"

#include <array>

// The part of the full scope picture that is on the screen. The full picture is ten divisions
// of the time scale ending at the right edge of what was captured, and per channel the range its
// scale and offset give; the view shows a window of each axis. It only maps: the samples stay
// where they are, so zooming never loses any. Times are ages, ms before the right edge of the
// capture; values are in the channel's display units.
class TScopeView {
public:
    static constexpr int ChannelCount = 4;
    // The smallest window is this share of the full axis.
    static constexpr double MaxZoom = 1000.0;

    // The visible time: the age at the right grid edge and the ms one division spans.
    struct TTimeWindow {
        double NewestMs = 0;
        double MsPerDiv = 0;
    };
    // The visible values of a channel: the value on the bottom grid line and per division.
    struct TValueWindow {
        double Bottom = 0;
        double PerDiv = 0;
    };

    TTimeWindow Time(int TimeScalePerDiv) const;
    TValueWindow Amplitude(int Channel, int YScalePerDiv, int YZeroOffset) const;

    bool TimeZoomed() const { return !FTime.Full(); }
    bool AmplitudeZoomed(int Channel) const;
    bool Zoomed() const;

    // Factor > 1 zooms in, < 1 out, about the point At of the grid (0 = left or bottom edge,
    // 1 = right or top edge), which stays where it is. Never beyond the full picture.
    void ZoomTime(double Factor, double At) { FTime.Zoom(Factor, At); }
    void ZoomAmplitude(int Channel, double Factor, double At);
    // Moves the window by Share of its own width (1 = ten divisions) toward older times or higher
    // values (negative: newer, lower); it stops at the ends of the full picture.
    void PanTime(double Share) { FTime.Pan(-Share); }
    void PanAmplitude(int Channel, double Share);

    void Reset();
    void ResetTime() { FTime = {}; }
    void ResetAmplitude(int Channel);

    // Pixel mapping on the grid g (rounded to the nearest pixel, not limited to the grid).
    static int Column(const TTimeWindow &Window, const TScopeGeometry &g, double AgeMs);
    static int Row(const TValueWindow &Window, const TScopeGeometry &g, double Value);
    // What a pixel column or row of the grid g means.
    static double AgeAt(const TTimeWindow &Window, const TScopeGeometry &g, int X);
    static double ValueAt(const TValueWindow &Window, const TScopeGeometry &g, int Y);

    bool operator==(const TScopeView &Other) const = default;

private:
    // The shown part of one axis as shares of the full axis: Lo and Hi in 0 ... 1.
    struct TAxis {
        double Lo = 0;
        double Hi = 1;
        bool Full() const { return Lo == 0 && Hi == 1; }
        void Zoom(double Factor, double At);
        void Pan(double Share);
        void Place(double NewLo, double Width);
        bool operator==(const TAxis &Other) const = default;
    };
    const TAxis *AmplitudeAxis(int Channel) const;

    TAxis FTime;
    std::array<TAxis, ChannelCount> FAmplitude;
};
