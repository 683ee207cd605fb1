#include "kit/ui/timer.hpp"

#include <cmath>
#include <map>

#include "kit/ui/pump.hpp"

#include "rt/callback.hpp"
#include "rt/classes.hpp"

namespace kit {

namespace {
// The timers that are running, by the identifier the system gave them. Never destroyed: a timer
// may end while the program's static objects are destroyed, in whatever order that comes.
std::map<UINT_PTR, TTimer *> &running() {
    static auto &m = *new std::map<UINT_PTR, TTimer *>;
    return m;
}
} // namespace

TTimer::TTimer(int interval_ms, std::function<void()> bAction, HWND owner)
    : interval_(interval_ms), action_(std::move(bAction)), owner_(owner), windowed_(true) {
    RT_CLASS(class_name);
}

// The kit's and the program's own time-outs and deferred starts: no object the program makes, so
// the error log's class list leaves it out.
TTimer::TTimer(int interval_ms, std::function<void()> bAction)
    : interval_(interval_ms), action_(std::move(bAction)), windowed_(false) {}

void TTimer::Activate() {
    if (id_ || (windowed_ && (!owner_ || !IsWindow(owner_))))
        return;
    // A timer of no window with a procedure: its identifier is unique in the thread. A windowed
    // timer is bound to its owner by the owner's life, checked at every tick.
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
        if (t->windowed_ && !IsWindow(t->owner_)) {
            t->End(); // its owner is gone: it ticks no more
            return;
        }
        // The action may end this timer and free it: it runs from a copy.
        auto action = t->action_;
        if (action)
            action();
    });
}

} // namespace kit
