/*
 * Holds the first exception kept from a callback until a message loop rethrows and clears it.
 */
#include "rt/callback.hpp"

namespace rt {

namespace {
std::exception_ptr g_escaped;
} // namespace

void keep_escaped(std::exception_ptr e) {
    if (!g_escaped)
        g_escaped = e;
}

void rethrow_escaped() {
    if (g_escaped) {
        auto e = g_escaped;
        g_escaped = nullptr;
        std::rethrow_exception(e);
    }
}

} // namespace rt
