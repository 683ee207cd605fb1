// Top-level windows of the program; their message loop is in kit/pump.hpp.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <windows.h>

#include "kit/pump.hpp"

namespace kit {

constexpr UINT WM_SOCKET_NOTIFY = 0x0811; // socket notifications, routed to bSocket

class TWindow : public std::enable_shared_from_this<TWindow> {
public:
    static constexpr const char *class_name = "TWINDOW";
    // A top-level window with the title and style, at the default position and size.
    static std::shared_ptr<TWindow> New(const std::string &title, DWORD style);
    ~TWindow();

    // "ICONIZED" shows it minimised (which also makes it the thread's active window), else
    // normally; then updates it, records it as the main window when there is none, runs bInit
    // and enters the window-message loop: until the quit message for the main window, until
    // its own end for any other.
    void Activate(const std::string &show);
    // Asks the window to close (a posted WM_CLOSE); nothing when it is already gone.
    void End();

    HWND hWnd = nullptr;
    std::function<void()> bInit;
    std::function<void()> bPainted;         // not run while the window is minimised
    std::function<void(WPARAM, LPARAM)> bSocket;

private:
    static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l);
    LRESULT handle(UINT m, WPARAM w, LPARAM l);
    std::shared_ptr<TWindow> self_; // keeps the object alive while its window exists
    bool destroyed_ = false;
};

// The application's main window, nullptr when there is none.
TWindow *main_window();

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

} // namespace kit
