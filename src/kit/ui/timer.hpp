// Window timers and the wait that keeps the windows alive.
#pragma once
#include <windows.h>
#include <functional>
#include "kit/ui/syswait.hpp" // SYSWAIT, which the timers' users wait with

namespace kit {

// A timer: bAction runs every interval milliseconds while the timer is active. The action may end
// the timer or its owner.
class TTimer {
public:
    static constexpr const char *class_name = "TTIMER";
    // A timer of the owner window: it ticks while the owner lives.
    TTimer(int interval_ms, std::function<void()> bAction, HWND owner);
    // A timer of the thread, bound to no window: it ticks until it is ended.
    TTimer(int interval_ms, std::function<void()> bAction);
    ~TTimer() { End(); }
    TTimer(const TTimer &) = delete;
    TTimer &operator=(const TTimer &) = delete;

    void Activate();
    void End();
    bool active() const { return id_ != 0; }
    // The interval of the next Activate.
    void SetInterval(int interval_ms) { interval_ = interval_ms; }

private:
    static void CALLBACK proc(HWND h, UINT m, UINT_PTR id, DWORD time);
    int interval_;
    std::function<void()> action_;
    HWND owner_ = nullptr;
    bool windowed_;
    UINT_PTR id_ = 0;
};

} // namespace kit
