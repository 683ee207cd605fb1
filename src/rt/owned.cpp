/*
 * Gives Handle its CloseHandle release, and turns INVALID_HANDLE_VALUE into an empty owner.
 */
#include "rt/owned.hpp"

#include <windows.h>

namespace rt {

namespace detail {
bool close_handle(void *h) { return CloseHandle(h) != 0; }
} // namespace detail

Handle file_handle(void *h) { return Handle(h == INVALID_HANDLE_VALUE ? nullptr : h); }

} // namespace rt
