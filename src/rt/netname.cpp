/*
 * Asks the system for the computer's name in UTF-16 and returns its ANSI form, or "" on failure.
 */
#include "rt/netname.hpp"

#include <windows.h>

#include "rt/wide.hpp"

namespace rt {

std::string NETNAME() {
    wchar_t buf[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(buf, &n) ? ansi_of(buf, n) : "";
}

} // namespace rt
