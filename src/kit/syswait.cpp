/*
 * Waits nSeconds, negative as zero, through the kit's pumping wait.
 */
#include "kit/syswait.hpp"

#include "kit/pump.hpp"

namespace kit {

void SYSWAIT(double nSeconds) {
    Wait w;
    w.timeout_ms = nSeconds > 0 ? DWORD(nSeconds * 1000) : 0;
    wait(w);
}

} // namespace kit
