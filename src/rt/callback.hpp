// No C++ exception may cross a Win32 frame: every callback body runs inside callback_boundary.
// A break out of a guarded stretch is kept there, and the program's own message loops rethrow
// it once DispatchMessage has returned. Any other exception is a fault: it reaches
// std::terminate right at the boundary, before anything is unwound, so the error handler sees
// the call chain as it was where the exception was thrown.
#pragma once
#include <exception>

#include "rt/error.hpp"

namespace rt {

void keep_escaped(std::exception_ptr e);
// Rethrows what a callback kept, if anything.
void rethrow_escaped();

template <class F> void callback_boundary(F &&body) noexcept {
    try {
        body();
    } catch (const GuardBreak &) {
        keep_escaped(std::current_exception());
    }
}

} // namespace rt
