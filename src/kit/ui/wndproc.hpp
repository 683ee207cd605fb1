// A kit class's window class and the body of its window procedure: the object sits in the window's
// GWLP_USERDATA.
#pragma once
#include <windows.h>

#include "rt/callback.hpp"

namespace kit {

// Registers one of the program's window classes. Callers keep the result in a static, so that it
// is done once: static const ATOM cls = register_window_class(...);
inline ATOM register_window_class(const char *name, WNDPROC proc, UINT style = 0,
                                  HBRUSH background = nullptr) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassA(&wc);
}

// Hands the message to the object's handler; the system's default while the window has no
// object (before it is set, after the window has let it go). No C++ exception gets past it.
template <class T>
LRESULT object_proc(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT (T::*handle)(UINT, WPARAM, LPARAM)) {
    auto *self = reinterpret_cast<T *>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(h, m, w, l);
    LRESULT r = 0;
    rt::callback_boundary([&] { r = (self->*handle)(m, w, l); });
    return r;
}

} // namespace kit
