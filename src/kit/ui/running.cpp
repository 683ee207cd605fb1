/*
 * One flag set by each LoopScope and restored on its end, so nested loops unwind in order.
 */
#include "kit/ui/running.hpp"

namespace kit {

namespace {
bool g_running = false;
} // namespace

bool LWRUNNING(rt::Site rt_site) {
    RT_FRAME("LWRUNNING");
    return g_running;
}

LoopScope::LoopScope() : prev_(g_running) { g_running = true; }

LoopScope::~LoopScope() { g_running = prev_; }

} // namespace kit
