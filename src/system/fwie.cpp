// Connectivity, host addresses, the shell's open.
#include "system/fwie.hpp"

#include <windows.h>

#include "kit/sys/dll.hpp"
#include "kit/sys/files.hpp"
#include "kit/sys/net.hpp"
#include "kit/sys/shell.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"
#include "system/fwie_format.hpp"
#include "system/fwvarie_library.hpp"

namespace {
// One start of Windows Sockets and its clean-up.
class Winsock {
public:
    Winsock() : started_(kit::WSASTARTUP() == 0) {}
    ~Winsock() {
        if (started_)
            kit::WSACLEANUP();
    }
    Winsock(const Winsock &) = delete;
    Winsock &operator=(const Winsock &) = delete;

private:
    bool started_;
};
} // namespace

// wininet is loaded for each call and unloaded after it.
std::optional<bool> INTERNETST(std::uint32_t *nFlags, std::uint32_t nReserved, rt::Site rt_site) {
    RT_FRAME("INTERNETST", nFlags, nReserved);
    std::uint32_t cell = nFlags ? *nFlags : 0;
    bool connected = false;
    RT_LOCALS(cell, connected);
    fwvarie::Library lib("wininet.dll");
    if (!lib.loaded())
        return std::nullopt;
    kit::CallDesc f =
        lib.proc("InternetGetConnectedState", true, kit::DLL_UINT32, {kit::DLL_INT32, kit::DLL_UINT32});
    connected = kit::CALLDLL(f, {&cell, std::uintptr_t(nReserved)}) != 0;
    if (nFlags)
        *nFlags = cell;
    return connected;
}

// No name is looked up while Windows reports no connection.
bool QELINTERNET(const std::string &cHost, std::string *cIP, rt::Site rt_site) {
    RT_FRAME("QELINTERNET", cHost, cIP);
    std::optional<bool> connected;
    std::string ip = "0.0.0.0";
    std::string host = fwie::host_of(cHost);
    RT_LOCALS(connected, ip, host);
    connected = INTERNETST();
    if (connected.value_or(false) && !rt::is_blank(host)) {
        Winsock ws;
        ip = kit::GETHOSTBYNAME(host);
    }
    if (cIP)
        *cIP = ip;
    return ip != "0.0.0.0";
}

std::string QELMYIP(rt::Site rt_site) {
    RT_FRAME("QELMYIP");
    Winsock ws;
    return kit::GETHOSTBYNAME(kit::GETHOSTNAME());
}

void QELWEBSITE(const std::string &cUrl, rt::Site rt_site) {
    RT_FRAME("QELWEBSITE", cUrl);
    if (rt::is_blank(cUrl))
        return;
    std::string target = fwie::is_web_address(cUrl) ? fwie::web_address(cUrl) : kit::LFN2SFN(cUrl);
    // A path that does not exist has no short form: there is nothing to open.
    if (rt::is_blank(target))
        return;
    kit::SHELLEXECUTE(nullptr, "", target, "", "", SW_SHOWNORMAL);
}
