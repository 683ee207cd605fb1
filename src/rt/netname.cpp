#include "rt/netname.hpp"

#include <windows.h>

namespace rt {

std::string NETNAME() {
    char buf[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD n = sizeof buf;
    return GetComputerNameA(buf, &n) ? std::string(buf, n) : "";
}

} // namespace rt
