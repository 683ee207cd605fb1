/*
 * Helpers for drawing and placing windows, each run inside an RT_FRAME: a lookup of uxtheme's
 * IsAppThemed made at call time, a gradient fill made of bands laid side by side, and a
 * SetWindowPos wrapper.
 */
#include "kit/ui/look.hpp"

#include <uxtheme.h>

#include <algorithm>
#include <cmath>

#include "kit/sys/dll.hpp"

namespace kit {

bool ISAPPTHEMED(rt::Site rt_site) {
    RT_FRAME("ISAPPTHEMED");
    Library ux("uxtheme.dll");
    // When the entry is not found the pointer is null and the result is false.
    auto *themed = ux.typed<decltype(IsAppThemed)>("IsAppThemed");
    return themed && themed() != 0;
}

namespace {
// Widens an 8-bit channel to the 16-bit channel TRIVERTEX takes by putting it in the high byte, so
// 255 becomes 0xFF00.
COLOR16 c16(BYTE v) { return COLOR16(v << 8); }
} // namespace

void GRADIENTFILL(HDC dc, const RECT &r, const std::vector<GradientPart> &parts, bool vertical,
                  rt::Site rt_site) {
    RT_FRAME("GRADIENTFILL", vertical);
    const LONG span = vertical ? r.bottom - r.top : r.right - r.left;
    LONG at = vertical ? r.top : r.left;
    const LONG end = vertical ? r.bottom : r.right;
    for (size_t i = 0; i < parts.size() && at < end; ++i) {
        const GradientPart &p = parts[i];
        // The share in millionths first: the split is whole-number arithmetic from there.
        const long long millionths = std::llround(p.share * 1e6);
        // Each band ends at its share of the span, rounded to the nearest pixel and clipped to the
        // end: a share of 0.25 over 400 gives (250000 * 400 + 500000) / 1000000 = 100. The last
        // band takes whatever is left, so rounding never leaves a gap.
        LONG next =
            i + 1 == parts.size() ? end : std::min(end, at + LONG((millionths * span + 500000) / 1000000));
        TRIVERTEX v[2] = {};
        v[0].x = vertical ? r.left : at;
        v[0].y = vertical ? at : r.top;
        v[1].x = vertical ? r.right : next;
        v[1].y = vertical ? next : r.bottom;
        v[0].Red = c16(GetRValue(p.from));
        v[0].Green = c16(GetGValue(p.from));
        v[0].Blue = c16(GetBValue(p.from));
        v[1].Red = c16(GetRValue(p.to));
        v[1].Green = c16(GetGValue(p.to));
        v[1].Blue = c16(GetBValue(p.to));
        GRADIENT_RECT g{0, 1};
        GdiGradientFill(dc, v, 2, &g, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
        at = next;
    }
}

bool SETWINDOWPOS(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags, rt::Site rt_site) {
    RT_FRAME("SETWINDOWPOS", x, y, cx, cy, flags);
    // Moving a window sends it messages: its procedure runs inside.
    return RT_CALL(SetWindowPos(hWnd, after, x, y, cx, cy, flags)) != 0;
}

} // namespace kit
