// The kit's Windows Sockets 1.1 wrappers and the adapter addresses.
#pragma once
#include <string>
#include <vector>
#include "rt/frame.hpp"

namespace kit {

// WSAStartup for version 1.1; 0 when started.
int WSASTARTUP(RT_SITE);
int WSACLEANUP(RT_SITE);
// gethostname, at most 255 characters; "" when it fails.
std::string GETHOSTNAME(RT_SITE);
// The first address of the name in dotted form, "0.0.0.0" when it does not resolve.
std::string GETHOSTBYNAME(const std::string &cName, RT_SITE);
// The name of a dotted address, "" when it has none.
std::string GETHOSTBYADDRESS(const std::string &cAddr, RT_SITE);
// The first six bytes of each adapter's hardware address ("%02X-%02X-%02X-%02X-%02X-%02X"),
// in the order Windows lists the adapters; empty when the query finds none.
std::vector<std::string> GETNETCARDID(RT_SITE);

} // namespace kit
