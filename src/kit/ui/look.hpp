// How windows look: visual styles, gradients, placing a window in the Z order.
#pragma once
#include <windows.h>
#include <vector>

#include "rt/frame.hpp"

namespace kit {

// True when visual styles are active for the program (uxtheme's IsAppThemed; false without it).
bool ISAPPTHEMED(RT_SITE);

// One part of a gradient: its share of the area (0 to 1) and the colours at its two ends.
struct GradientPart {
    double share;
    COLORREF from, to;
};
// Fills the rectangle with the parts one after another, left to right (top to bottom when
// vertical); the last part runs to the far edge whatever its share.
void GRADIENTFILL(HDC dc, const RECT &r, const std::vector<GradientPart> &parts, bool vertical = false,
                  RT_SITE);

// SetWindowPos with the flags given.
bool SETWINDOWPOS(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags, RT_SITE);

} // namespace kit
