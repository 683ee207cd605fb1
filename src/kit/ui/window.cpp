/*
 * Creates top-level windows whose objects keep themselves alive while the window exists, runs the
 * loop that serves them and tracks which window is the main one. New registers the class once,
 * makes the window, stores the object in GWLP_USERDATA and swaps in proc, which hands each message
 * to handle through object_proc. Activate shows the window and, when no kit loop runs, runs
 * message_loop for the main window or modal_loop until gone_ is set. WM_DESTROY of the main window
 * clears g_main and posts the quit message; WM_NCDESTROY releases the controls and the self
 * reference. MainStandIn lends a hidden popup as the main window while none exists.
 */
#include "kit/ui/window.hpp"

#include "kit/ui/pump.hpp"
#include "kit/ui/running.hpp"
#include "kit/ui/wndproc.hpp"
#include "rt/classes.hpp"
#include "rt/error.hpp"

namespace kit {

namespace {
const char *const k_class = "TovixWindow";
TWindow *g_main = nullptr;
} // namespace

TWindow *main_window() { return g_main; }

bool retry_refused_window(const std::string &operation, std::source_location at) {
    const DWORD oscode = GetLastError();
    // Set only while the report below runs, so a refusal from within the report's own dialog ends
    // the process.
    static bool reporting = false;
    // The report shows a dialog too: when its windows are refused as well, the chain ends here.
    if (reporting)
        rt::fatal("A window cannot be created (" + operation + ").");
    rt::ErrorRecord e;
    e.gencode = rt::EG_NOWINDOW;
    e.oscode = int(oscode);
    e.subsystem = "KIT";
    e.description = rt::error_description(rt::EG_NOWINDOW);
    e.operation = operation;
    e.can_retry = e.can_default = true;
    // Clears the flag however raise leaves, by return or by exception.
    struct Reporting {
        Reporting() { reporting = true; }
        ~Reporting() { reporting = false; }
    } now;
    return rt::raise(e, at).is_true();
}

std::shared_ptr<TWindow> TWindow::New(const std::string &title, DWORD style, rt::Site rt_site) {
    RT_FRAME("TWINDOW:NEW", title, style);
    [[maybe_unused]] static const ATOM cls =
        register_window_class(k_class, DefWindowProcA, 0, HBRUSH(COLOR_WINDOW + 1));
    // Made before the window exists, so that a refused window still yields an object, with hWnd
    // null, as the default.
    auto w = std::shared_ptr<TWindow>(new TWindow);
    HWND h;
    // Each refusal raises an error; the loop repeats only while the handler asks to retry.
    do
        h = CreateWindowExA(0, k_class, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    while (!h && retry_refused_window("TWINDOW:NEW"));
    if (!h)
        return w;
    w->hWnd = h;
    w->self_ = w;
    SetWindowLongPtrA(h, GWLP_USERDATA, LONG_PTR(w.get()));
    // The pointer is stored before the procedure is replaced, so object_proc finds the object on
    // the first message through proc.
    SetWindowLongPtrA(h, GWLP_WNDPROC, LONG_PTR(&TWindow::proc));
    return w;
}

MainStandIn::MainStandIn(const std::string &title) {
    // An existing main window is kept; this object then stays empty and its end does nothing.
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
    if (w_->hWnd)
        DestroyWindow(w_->hWnd);
}

TWindow::~TWindow() {
    if (g_main == this)
        g_main = nullptr;
}

void TWindow::Activate(const std::string &show, rt::Site rt_site) {
    RT_FRAME("TWINDOW:ACTIVATE", show);
    // No window, nothing that could ever end a loop run for it.
    if (!hWnd)
        return;
    ShowWindow(hWnd, show == "ICONIZED"    ? SW_SHOWMINIMIZED
                     : show == "MAXIMIZED" ? SW_SHOWMAXIMIZED
                                           : SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    if (!g_main)
        g_main = this;
    // Holds the object alive across bInit and the loop, since WM_NCDESTROY may drop self_
    // meanwhile.
    auto keep = shared_from_this();
    if (bInit)
        RT_CALL(bInit());
    // Inside a running loop the window is served by that loop, so no second one is started.
    if (LWRUNNING())
        return;
    if (g_main == this)
        RT_CALL(message_loop());
    else
        RT_CALL(modal_loop(nullptr, gone_));
}

void TWindow::End(rt::Site rt_site) {
    RT_FRAME("TWINDOW:END");
    if (hWnd)
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK TWindow::proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return object_proc(h, m, w, l, &TWindow::handle);
}

LRESULT TWindow::handle(UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        if (bPainted && !IsIconic(hWnd))
            bPainted();
        return 0;
    }
    case WM_CLOSE:
        // Returning 0 skips DefWindowProcA, which would destroy the window; the window is kept.
        if (bValid && !bValid())
            return 0;
        break;
    case WM_SIZE:
        if (bResized)
            bResized();
        return 0;
    case WM_SETCURSOR:
        if (hCursor && LOWORD(l) == HTCLIENT) {
            SetCursor(hCursor);
            return TRUE;
        }
        break;
    case WM_COMMAND:
    case WM_NOTIFY:
        // The first control that takes the message answers it; the later ones do not see it.
        for (auto &c : aControls) {
            LRESULT r = 0;
            if (c->message(m, w, l, r))
                return r;
        }
        break;
    case WM_SOCKET_NOTIFY:
        if (bSocket)
            bSocket(w, l);
        return 0;
    case WM_DESTROY:
        if (g_main == this) {
            g_main = nullptr;
            PostQuitMessage(0);
        }
        return 0;
    case WM_NCDESTROY: {
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        hWnd = nullptr;
        gone_ = true;
        // The child windows are gone; what the controls hold goes now, not with the last reference.
        auto controls = std::move(aControls);
        controls.clear();
        auto last = std::move(self_); // may free this object: nothing after it touches members
        return 0;
    }
    }
    return DefWindowProcA(hWnd, m, w, l);
}

} // namespace kit
