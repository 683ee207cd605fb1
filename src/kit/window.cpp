/*
 * Keeps top-level Win32 windows as shared-pointer objects and remembers the one main window in
 * g_main. New creates a window, stores the object in GWLP_USERDATA and switches the window's
 * procedure to proc, which hands messages to handle and the b-callbacks. Each object owns itself
 * through self_ until WM_NCDESTROY. Destroying the main window posts the quit message that ends
 * Activate's loop.
 */
#include "kit/window.hpp"

#include "kit/pump.hpp"
#include "rt/callback.hpp"
#include "rt/classes.hpp"

namespace kit {

namespace {
const char *const k_class = "TovixWindow";
TWindow *g_main = nullptr;

void register_class() {
    // The static flag means the class is registered on the first New only.
    static bool done = false;
    if (done)
        return;
    WNDCLASSA wc{};
    // Messages sent during CreateWindowExA go here; New switches the window to proc only
    // afterwards.
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = k_class;
    RegisterClassA(&wc);
    done = true;
}
} // namespace

TWindow *main_window() { return g_main; }

std::shared_ptr<TWindow> TWindow::New(const std::string &title, DWORD style) {
    RT_CLASS("TWINDOW");
    register_class();
    auto w = std::shared_ptr<TWindow>(new TWindow);
    HWND h = CreateWindowExA(0, k_class, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // On failure the object comes back with hWnd null and no self-reference, so it lives only as
    // long as the caller's pointer.
    if (!h)
        return w;
    w->hWnd = h;
    w->self_ = w;
    // USERDATA is set before the procedure is switched, so proc finds the object on the first
    // message it receives.
    SetWindowLongPtrA(h, GWLP_USERDATA, LONG_PTR(w.get()));
    SetWindowLongPtrA(h, GWLP_WNDPROC, LONG_PTR(&TWindow::proc));
    return w;
}

MainStandIn::MainStandIn(const std::string &title) {
    // When a main window already exists, w_ stays empty and the destructor does nothing.
    if (g_main)
        return;
    w_ = TWindow::New(title, WS_POPUP);
    if (w_->hWnd)
        g_main = w_.get();
}

MainStandIn::~MainStandIn() {
    if (!w_)
        return;
    // No longer the main window first: its end must not end the loop of whoever comes next.
    if (g_main == w_.get())
        g_main = nullptr;
    // DestroyWindow reaches WM_NCDESTROY, which drops self_; w_ keeps the object alive until this
    // destructor ends.
    if (w_->hWnd)
        DestroyWindow(w_->hWnd);
}

TWindow::~TWindow() {
    // Clearing g_main here means main_window never returns a freed object.
    if (g_main == this)
        g_main = nullptr;
}

void TWindow::Activate(const std::string &show) {
    if (hWnd) {
        ShowWindow(hWnd, show == "ICONIZED" ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
        UpdateWindow(hWnd);
        if (!g_main)
            g_main = this;
    }
    // Holds the object across bInit and the loop, because WM_NCDESTROY may drop the only other
    // owner.
    auto keep = shared_from_this();
    if (bInit)
        bInit();
    if (g_main == this || !hWnd) {
        message_loop();
        return;
    }
    // A window beside the main one: its activation lasts as long as it does.
    const bool &gone = destroyed_;
    modal_loop(nullptr, gone);
}

void TWindow::End() {
    if (hWnd)
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK TWindow::proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto *self = reinterpret_cast<TWindow *>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(h, m, w, l);
    LRESULT r = 0;
    rt::callback_boundary([&] { r = self->handle(m, w, l); });
    return r;
}

LRESULT TWindow::handle(UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint validate the update region; without them WM_PAINT would keep
        // arriving.
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        if (bPainted && !IsIconic(hWnd))
            bPainted();
        return 0;
    }
    case WM_SOCKET_NOTIFY:
        if (bSocket)
            bSocket(w, l);
        return 0;
    case WM_DESTROY:
        // Only the end of the main window posts the quit message, which ends message_loop.
        if (g_main == this) {
            g_main = nullptr;
            PostQuitMessage(0);
        }
        return 0;
    case WM_NCDESTROY: {
        // With USERDATA cleared, proc sends any later message for this handle straight to
        // DefWindowProcA.
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        hWnd = nullptr;
        destroyed_ = true;
        auto last = std::move(self_); // may free this object: nothing after it touches members
        return 0;
    }
    }
    return DefWindowProcA(hWnd, m, w, l);
}

} // namespace kit
