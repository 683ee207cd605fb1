// Waits in a test while this thread's windows are served, as the program's own waits do.
#pragma once
#include <chrono>

#include "kit/ui/timer.hpp"

namespace testsupport {

// Serves the windows until pred holds or ms have passed; false on the time-out.
template <class F> bool serve_until(F pred, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        kit::SYSWAIT(0.02);
    }
    return true;
}

} // namespace testsupport
