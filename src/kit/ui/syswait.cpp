#include "kit/ui/syswait.hpp"

#include <algorithm>
#include <cmath>

#include "kit/ui/pump.hpp"
#include "rt/number.hpp"

namespace kit {

void SYSWAIT(double nSeconds) {
    if (nSeconds <= 0)
        return drain_messages();
    Wait w;
    // A wait too long for the clock's range is the longest timed one (INFINITE would never end).
    w.timeout_ms = std::min(rt::to_integer<DWORD>(std::round(nSeconds * 1000)), DWORD(INFINITE - 1));
    wait(w);
}

} // namespace kit
