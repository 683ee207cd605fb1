#include "kit/timer.hpp"

#include <chrono>
#include <map>
#include <memory>

#include "rt/callback.hpp"
#include "rt/classes.hpp"

namespace kit {

namespace {
// The timers that are running, by the identifier the system gave them.
std::map<UINT_PTR, TTimer *> &running() {
    static std::map<UINT_PTR, TTimer *> m;
    return m;
}
} // namespace

TTimer::TTimer(int interval_ms, std::function<void()> bAction, HWND owner)
    : interval_(interval_ms), action_(std::move(bAction)), owner_(owner) {
    RT_CLASS(class_name);
}

void TTimer::Activate() {
    if (id_ || !owner_ || !IsWindow(owner_))
        return;
    // A timer of no window with a procedure: its identifier is unique in the thread. Bound to
    // the owner by the owner's life, checked at every tick.
    id_ = SetTimer(nullptr, 0, UINT(interval_), &TTimer::proc);
    if (id_)
        running()[id_] = this;
}

void TTimer::End() {
    if (!id_)
        return;
    KillTimer(nullptr, id_);
    running().erase(id_);
    id_ = 0;
}

void CALLBACK TTimer::proc(HWND, UINT, UINT_PTR id, DWORD) {
    rt::callback_boundary([&] {
        auto it = running().find(id);
        if (it == running().end()) {
            KillTimer(nullptr, id);
            return;
        }
        TTimer *t = it->second;
        if (!IsWindow(t->owner_)) {
            t->End(); // its owner is gone: it ticks no more
            return;
        }
        // The action may end this timer and free it: it runs from a copy.
        auto action = t->action_;
        if (action)
            action();
    });
}

void SYSWAIT(double nSecs) {
    using clock = std::chrono::steady_clock;
    auto end = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(nSecs));
    bool quit = false;
    WPARAM quit_code = 0;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quit_code = msg.wParam;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            rt::rethrow_escaped();
        }
        auto now = clock::now();
        if (quit || now >= end)
            break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count() + 1;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left), QS_ALLINPUT);
    }
    if (quit)
        PostQuitMessage(int(quit_code));
}

} // namespace kit
