// Thin wrappers of window functions by the kit's names.
#pragma once
#include <windows.h>

#include "kit/window.hpp"

namespace kit {

inline HWND GETACTIVEWINDOW() { return GetActiveWindow(); }
inline HWND SETACTIVEWINDOW(HWND h) { return SetActiveWindow(h); }
inline int GETSYSMETRICS(int index) { return GetSystemMetrics(index); }
inline bool SETWINDOWPOS(HWND h, HWND after, int left, int top, int width, int height, UINT flags) {
    return SetWindowPos(h, after, left, top, width, height, flags) != FALSE;
}
// The program's main window, nullptr when there is none.
inline TWindow *WNDMAIN() { return main_window(); }

} // namespace kit
