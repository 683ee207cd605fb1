/*
 * Reads today's date from the system's local clock.
 */
#include "rt/date.hpp"

#include <windows.h>

namespace rt {

Date today() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay};
}

} // namespace rt
