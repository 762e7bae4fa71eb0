#pragma once

// Where the scope grid sits in a picture of Width x Height pixels: ten divisions each way,
// at least 70 pixels left and right for the amplitude labels and one division height above and
// below. Shared by drawing, tracing and the cursors.
struct TScopeGeometry {
    int DivW = 0;
    int DivH = 0;
    int L = 0;
    int T = 0;

    static TScopeGeometry Of(int Width, int Height)
    {
        TScopeGeometry g;
        g.DivW = (Width - 140) / 10;
        g.DivH = Height / 12;
        g.L = (Width - 10 * g.DivW) / 2;
        g.T = (Height - 10 * g.DivH) / 2;
        return g;
    }
    int Right() const { return L + 10 * DivW; }
    int Bottom() const { return T + 10 * DivH; }
};
