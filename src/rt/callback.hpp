// No C++ exception may cross a Win32 frame: every callback body runs inside callback_boundary,
// which keeps what escaped, and the program's own message loops rethrow it once
// DispatchMessage has returned.
#pragma once
#include <exception>

namespace rt {

void keep_escaped(std::exception_ptr e);
// Rethrows what a callback kept, if anything.
void rethrow_escaped();

template <class F> void callback_boundary(F &&body) noexcept {
    try {
        body();
    } catch (...) {
        keep_escaped(std::current_exception());
    }
}

} // namespace rt
