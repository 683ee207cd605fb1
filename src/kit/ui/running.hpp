// Whether a message loop of the kit is running: the main loop, or the loop of a modal dialog.
#pragma once
#include "rt/frame.hpp"

namespace kit {

// True while the kit's main message loop runs and while any modal dialog of the kit is open.
bool LWRUNNING(RT_SITE);

// Held by every kit message loop for as long as it runs; the value before it comes back after.
class LoopScope {
public:
    LoopScope();
    ~LoopScope();
    LoopScope(const LoopScope &) = delete;
    LoopScope &operator=(const LoopScope &) = delete;

private:
    bool prev_;
};

} // namespace kit
