#include "rt/owned.hpp"

#include <windows.h>

namespace rt {

namespace detail {
void close_handle(void *h) { CloseHandle(h); }
} // namespace detail

Handle file_handle(void *h) { return Handle(h == INVALID_HANDLE_VALUE ? nullptr : h); }

} // namespace rt
