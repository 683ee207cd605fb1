// Top-level windows of the program; their message loop is in kit/ui/pump.hpp.
#pragma once
#include <windows.h>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "kit/ui/pump.hpp"
#include "rt/classes.hpp"
#include "rt/frame.hpp"

namespace kit {

constexpr UINT WM_SOCKET_NOTIFY = 0x0811; // socket notifications, routed to bSocket

// A control of a TWindow (a bar, an ActiveX host): owned by the window and gone with it; it hears
// the commands and notifications that its child windows send to the window.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual HWND control_hwnd() const = 0;
    // True when it took the message; result is the answer then.
    virtual bool message(UINT, WPARAM, LPARAM, LRESULT &) { return false; }
};

class TWindow : public std::enable_shared_from_this<TWindow> {
public:
    RT_OBJECT("TWINDOW");
    // A top-level window with the title and style, at the default position and size. A window
    // the system refuses is a run-time error (retry, or default: an object without a window).
    static std::shared_ptr<TWindow> New(const std::string &title, DWORD style, RT_SITE);
    ~TWindow();

    // "ICONIZED" shows it minimised (which also makes it the thread's active window),
    // "MAXIMIZED" maximised, else normally; then updates it, records it as the main window when
    // there is none and runs bInit. When a loop of the kit runs already it returns; otherwise
    // it runs the window-message loop: the main window's until the quit message, another
    // window's until that window is gone. A window the system did not make returns at once.
    void Activate(const std::string &show, RT_SITE);
    // Asks the window to close (a posted WM_CLOSE); nothing when it is already gone.
    void End(RT_SITE);

    HWND hWnd = nullptr;
    std::function<void()> bInit;
    std::function<void()> bPainted; // not run while the window is minimised
    std::function<void(WPARAM, LPARAM)> bSocket;
    std::function<bool()> bValid;   // close permission: a close request is refused when false
    std::function<void()> bResized; // the client area changed its size
    HCURSOR hCursor = nullptr;      // over the client area instead of the class cursor
    // The window's controls, in the order they were added; released when the window is gone.
    std::vector<std::unique_ptr<WindowControl>> aControls;
    template <class T> T &add(std::unique_ptr<T> c) {
        T &r = *c;
        aControls.push_back(std::move(c));
        return r;
    }

private:
    static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l);
    LRESULT handle(UINT m, WPARAM w, LPARAM l);
    std::shared_ptr<TWindow> self_; // keeps the object alive while its window exists
    bool gone_ = false;
};

// The application's main window, nullptr when there is none.
TWindow *main_window();

// The system refused to make a window: a run-time error ("Cannot create window", the system's
// error code, the operation that made it) that can retry or default. True when the handler asks
// to try again. A window refused while such an error is being reported (the error dialog's own,
// when the system refuses every window of a kind) ends the process instead.
bool retry_refused_window(const std::string &operation,
                          std::source_location at = std::source_location::current());

// While no main window exists, a hidden window stands in as the main window for as long as the
// object lives (socket notifications go to the main window); it goes with the object without
// ending the message loop.
class MainStandIn {
public:
    explicit MainStandIn(const std::string &title);
    ~MainStandIn();
    MainStandIn(const MainStandIn &) = delete;
    MainStandIn &operator=(const MainStandIn &) = delete;

private:
    std::shared_ptr<TWindow> w_;
};

// Thin wrappers of window functions by the kit's names.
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
