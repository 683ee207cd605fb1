// The kit's built-in 32 x 32 picture.
#include <algorithm>
#include <cmath>

#include "kit/ui/gdi.hpp"

namespace kit {

namespace {
constexpr int side = 32;

enum Ink : BYTE { BACK, FRAME, PAPER, TITLE, TITLE_LIGHT, RED, RED_DARK, LINE, SHADOW };

// The picture: a small program window with a red warning badge, on the dialog's own face
// colour so that it sits on the dialog without a box around it.
void paint_logo(BYTE *px) {
    auto at = [&](int x, int y, Ink ink) {
        if (x >= 0 && x < side && y >= 0 && y < side)
            px[y * side + x] = ink;
    };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            at(x, y, BACK);
    for (int y = 4; y <= 26; ++y)
        for (int x = 2; x <= 27; ++x)
            at(x + 1, y + 1, SHADOW);
    for (int y = 3; y <= 25; ++y)
        for (int x = 1; x <= 26; ++x) {
            bool edge = x == 1 || x == 26 || y == 3 || y == 25;
            at(x, y, edge ? FRAME : y <= 8 ? (x < 14 ? TITLE : TITLE_LIGHT) : PAPER);
        }
    for (int x = 22; x <= 24; ++x)
        at(x, 5, PAPER), at(x, 6, PAPER);
    for (int y : {11, 14, 17, 20})
        for (int x = 4; x <= (y == 20 ? 12 : 18); ++x)
            at(x, y, LINE);
    // The badge: a red disc with a white exclamation mark, centred on a pixel corner.
    const double cx = 22, cy = 22;
    for (int y = 12; y < side; ++y)
        for (int x = 12; x < side; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= 8.2)
                at(x, y, d > 6.9 ? RED_DARK : RED);
        }
    for (int y = 17; y <= 26; ++y)
        if (y != 24)
            for (int x = 21; x <= 22; ++x)
                at(x, y, PAPER);
}
} // namespace

HBITMAP FWBITMAP(rt::Site rt_site) {
    RT_FRAME("FWBITMAP");
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[256];
    } bi{};
    bi.h.biSize = sizeof bi.h;
    bi.h.biWidth = side;
    bi.h.biHeight = -side; // top-down rows
    bi.h.biPlanes = 1;
    bi.h.biBitCount = 8;
    bi.h.biCompression = BI_RGB;
    bi.h.biClrUsed = 256;
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF inks[] = {face,
                             RGB(64, 64, 72),
                             RGB(255, 255, 255),
                             RGB(16, 52, 128),
                             RGB(70, 120, 190),
                             RGB(214, 40, 40),
                             RGB(140, 16, 16),
                             RGB(176, 184, 196),
                             RGB(std::max(0, GetRValue(face) - 60), std::max(0, GetGValue(face) - 60),
                                 std::max(0, GetBValue(face) - 60))};
    for (size_t i = 0; i < sizeof inks / sizeof inks[0]; ++i)
        bi.colours[i] = {GetBValue(inks[i]), GetGValue(inks[i]), GetRValue(inks[i]), 0};
    void *bits = nullptr;
    HBITMAP bmp =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO *>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp)
        return nullptr;
    paint_logo(static_cast<BYTE *>(bits));
    GdiFlush();
    return bmp;
}

} // namespace kit
