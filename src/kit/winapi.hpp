// Thin wrappers of window functions by the kit's names.
#pragma once
#include <windows.h>

#include "kit/look.hpp" // SETWINDOWPOS
#include "kit/window.hpp"

namespace kit {

inline HWND GETACTIVEWINDOW() { return GetActiveWindow(); }
inline HWND SETACTIVEWINDOW(HWND h) { return SetActiveWindow(h); }
inline int GETSYSMETRICS(int index) { return GetSystemMetrics(index); }
// The primary screen's work area: the screen without the task bar.
inline RECT WORKAREA() {
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}
// The program's main window, nullptr when there is none.
inline TWindow *WNDMAIN() { return main_window(); }

} // namespace kit
