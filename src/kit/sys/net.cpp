/*
 * Thin Windows Sockets 1.1 wrappers and a list of adapters. WSASTARTUP must succeed before the
 * name lookups can work, and each lookup gives a fixed text on failure rather than an error.
 * GETNETCARDID calls GetAdaptersInfo twice: first for the buffer size, then for the list.
 */
#include "kit/sys/net.hpp"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstdio>
#include <cstring>

namespace kit {

int WSASTARTUP(rt::Site rt_site) {
    RT_FRAME("WSASTARTUP");
    WSADATA data;
    return WSAStartup(MAKEWORD(1, 1), &data);
}

int WSACLEANUP(rt::Site rt_site) {
    RT_FRAME("WSACLEANUP");
    return WSACleanup();
}

std::string GETHOSTNAME(rt::Site rt_site) {
    RT_FRAME("GETHOSTNAME");
    char name[256] = {};
    // Passing 255 with a zeroed 256-byte buffer keeps the name terminated.
    if (gethostname(name, 255) != 0)
        return "";
    return name;
}

std::string GETHOSTBYNAME(const std::string &cName, rt::Site rt_site) {
    RT_FRAME("GETHOSTBYNAME", cName);
    hostent *h = gethostbyname(cName.c_str());
    // Only IPv4 results are used; any other address family counts as no answer.
    if (!h || h->h_addrtype != AF_INET || !h->h_addr_list || !h->h_addr_list[0])
        return "0.0.0.0";
    in_addr a;
    std::memcpy(&a, h->h_addr_list[0], sizeof a);
    // inet_ntoa returns a buffer owned by the sockets library, and building the std::string copies
    // it.
    return inet_ntoa(a);
}

std::string GETHOSTBYADDRESS(const std::string &cAddr, rt::Site rt_site) {
    RT_FRAME("GETHOSTBYADDRESS", cAddr);
    unsigned long a = inet_addr(cAddr.c_str());
    if (a == INADDR_NONE)
        return "";
    hostent *h = gethostbyaddr(reinterpret_cast<const char *>(&a), sizeof a, AF_INET);
    return h && h->h_name ? h->h_name : "";
}

std::vector<std::string> GETNETCARDID(rt::Site rt_site) {
    RT_FRAME("GETNETCARDID");
    std::vector<std::string> ids;
    ULONG size = 0;
    // The first call, made with no buffer, is expected to fail with ERROR_BUFFER_OVERFLOW and
    // report the size it needs; any other result gives an empty list.
    if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0)
        return ids;
    std::vector<unsigned char> buf(size);
    auto *info = reinterpret_cast<IP_ADAPTER_INFO *>(buf.data());
    if (GetAdaptersInfo(info, &size) != ERROR_SUCCESS)
        return ids;
    for (IP_ADAPTER_INFO *a = info; a; a = a->Next) {
        const BYTE *m = a->Address;
        char id[24];
        // Six bytes are printed for each adapter, whatever its address length.
        std::snprintf(id, sizeof id, "%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
        ids.push_back(id);
    }
    return ids;
}

} // namespace kit
