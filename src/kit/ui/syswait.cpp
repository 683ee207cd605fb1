#include "kit/ui/syswait.hpp"

#include <cmath>

#include "kit/ui/pump.hpp"

namespace kit {

void SYSWAIT(double nSeconds) {
    if (nSeconds <= 0)
        return drain_messages();
    Wait w;
    w.timeout_ms = DWORD(std::llround(nSeconds * 1000));
    wait(w);
}

} // namespace kit
