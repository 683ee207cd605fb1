// Window timers and the wait that keeps the windows alive.
#pragma once
#include "kit/ui/syswait.hpp" // SYSWAIT, which the timers' users wait with
#include <functional>
#include <windows.h>

namespace kit {

// A timer of the owner window: bAction runs every interval milliseconds while the owner lives
// and the timer is active. The action may end the timer or its owner.
class TTimer {
public:
    static constexpr const char *class_name = "TTIMER";
    TTimer(int interval_ms, std::function<void()> bAction, HWND owner);
    ~TTimer() { End(); }
    TTimer(const TTimer &) = delete;
    TTimer &operator=(const TTimer &) = delete;

    void Activate();
    void End();
    bool active() const { return id_ != 0; }

private:
    static void CALLBACK proc(HWND h, UINT m, UINT_PTR id, DWORD time);
    int interval_;
    std::function<void()> action_;
    HWND owner_;
    UINT_PTR id_ = 0;
};


} // namespace kit
