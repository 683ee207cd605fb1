// Windows version and environment.
#include <windows.h>

#include "kit/sys/dll.hpp"
#include "kit/sys/treg32.hpp"
#include "kit/sys/version.hpp"
#include "rt/automation.hpp"
#include "rt/env.hpp"
#include "rt/frame.hpp"
#include "rt/number.hpp"
#include "system/fwvarie.hpp"
#include "system/fwvarie_format.hpp"
#include "system/fwvarie_library.hpp"

// The version API's text, or WMI's where the version API no longer tells the truth (it reports
// 6.2 from Windows 8 on to a program whose manifest lists no supported Windows).
std::string QELWINVER(rt::Site rt_site) {
    RT_FRAME("QELWINVER");
    // The API text is returned unless fwvarie::takes_wmi_road asks for WMI.
    std::string text = fwvarie::api_version_text(kit::GETVERSION());
    if (!fwvarie::takes_wmi_road(text))
        return text;
    rt::Dispatch locator, services, result;
    RT_LOCALS(text, locator, services, result);
    // An already running locator object is tried first, and a new one is created only if that
    // fails.
    locator = rt::Dispatch::try_attach("wbemScripting.SwbemLocator");
    if (!locator)
        locator = rt::Dispatch::try_create("wbemScripting.SwbemLocator");
    // Without WMI, the version API's text is the answer.
    if (!locator)
        return text;
    // ConnectServer is called with no arguments.
    services = locator.call("ConnectServer").object();
    result = services.call("ExecQuery", {"SELECT * FROM Win32_OperatingSystem"}).object();
    // Each returned item overwrites text, so the last one wins. With no items, the API text goes
    // on to the rewrite unchanged.
    result.for_each([&](const rt::Variant &item) {
        RT_BLOCK("(b)QELWINVER");
        rt::Dispatch os = item.object();
        RT_LOCALS(os);
        text = fwvarie::wmi_version_text(os.get("Version").text(), os.get("CSDVersion").text(),
                                         os.get("Caption").text());
    });
    return fwvarie::windows11_rewrite(text);
}

bool ISWINHIGH(const std::string &cVer, rt::Site rt_site) {
    RT_FRAME("ISWINHIGH", cVer);
    // Strictly greater: the same version compares false.
    return rt::val_compare(QELWINVER(), cVer) > 0;
}

namespace {
// Reads the version API directly, not QELWINVER, so it sees the same figures the API reports.
bool api_version_is(unsigned long major, unsigned long minor) {
    kit::WinVersion v = kit::GETVERSION();
    return v.major == major && v.minor == minor;
}
} // namespace

bool ISWIN7(rt::Site rt_site) {
    RT_FRAME("ISWIN7");
    return api_version_is(6, 1);
}
bool ISWIN8(rt::Site rt_site) {
    RT_FRAME("ISWIN8");
    return api_version_is(6, 2);
}

bool ISXPMODE(rt::Site rt_site) {
    RT_FRAME("ISXPMODE");
    // Only XP can be XP Mode.
    if (!kit::ISWINXP())
        return false;
    std::string owner;
    kit::TReg32 reg(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion");
    // If the key cannot be opened, the owner stays empty and is still passed to is_xpmode_owner.
    if (reg.nError == 0)
        owner = reg.Get("RegisteredOwner", "");
    return fwvarie::is_xpmode_owner(owner);
}

bool ISWTSENABLED(rt::Site rt_site) {
    RT_FRAME("ISWTSENABLED");
    // The per-user Windows folder is compared with the system's own, together with the remote
    // session and XP Mode flags.
    std::string windir = kit::GETWINDIR(), real = REALWINDIR();
    return fwvarie::wts_decision(windir, real, rt::remote_session(), ISXPMODE());
}

std::string REALWINDIR(rt::Site rt_site) {
    RT_FRAME("REALWINDIR");
    if (kit::ISWIN95())
        return kit::GETWINDIR();
    // On a version text naming NT, the folder is derived from the system folder.
    if (kit::CWINVERSION().find("NT") != std::string::npos)
        return fwvarie::nt_windir_of(kit::GETSYSDIR());
    return GETSYSWINDIR();
}

std::string GETSYSWINDIR(rt::Site rt_site) {
    RT_FRAME("GETSYSWINDIR");
    // 261 blanks: MAX_PATH (260) plus one.
    std::string buffer(261, ' ');
    std::optional<std::uint32_t> n = GETSYSTEMWINDOWSDIRECTORY(buffer, 261);
    // When kernel32 cannot be loaded, the result is an empty string.
    if (!n)
        return "";
    // When the buffer is too small, the call returns the size it needs, which can exceed the
    // buffer, so the length is clamped to the buffer size. A return of 0 gives "".
    return buffer.substr(0, *n < buffer.size() ? *n : buffer.size());
}

std::optional<std::uint32_t> GETSYSTEMWINDOWSDIRECTORY(std::string &cBuffer, std::uint32_t nSize,
                                                       rt::Site rt_site) {
    RT_FRAME("GETSYSTEMWINDOWSDIRECTORY", cBuffer, nSize);
    fwvarie::Library lib("kernel32.dll");
    if (!lib.loaded())
        return std::nullopt;
    // The function may write nSize bytes: never more than the buffer holds.
    if (nSize > cBuffer.size())
        nSize = std::uint32_t(cBuffer.size());
    kit::CallDesc f =
        lib.proc("GetSystemWindowsDirectoryA", true, kit::DLL_UINT32, {kit::DLL_TEXT, kit::DLL_UINT32});
    return std::uint32_t(kit::CALLDLL(f, {&cBuffer, std::uintptr_t(nSize)}));
}

// Kernel32 is always loaded: its handle is asked for, not loaded, and IsWow64Process looked up
// in it (absent before XP SP2).
bool ISWOW64(rt::Site rt_site) {
    RT_FRAME("ISWOW64");
    // Kernel32 is already mapped, so this only looks up its handle, and nothing has to be freed.
    auto k = reinterpret_cast<std::uintptr_t>(GetModuleHandleA("kernel32"));
    kit::CallDesc f =
        kit::GETPROCADD(k, "IsWow64Process", true, kit::DLL_UINT32, {kit::DLL_INT32, kit::DLL_INT32});
    // A missing function means false, as on systems that lack it.
    if (!f.addr)
        return false;
    std::uint32_t wow = 0;
    // True only when the call succeeds and the flag it writes is nonzero.
    return kit::CALLDLL(f, {reinterpret_cast<std::uintptr_t>(GetCurrentProcess()), &wow}) != 0 && wow != 0;
}

long REGOPENKEY64(std::uintptr_t nRootKey, const std::string &cSubKey, std::uintptr_t &nKey,
                  rt::Site rt_site) {
    RT_FRAME("REGOPENKEY64", nRootKey, cSubKey, nKey);
    HKEY h = nullptr;
    // KEY_WOW64_64KEY opens the 64-bit registry view, even from a 32-bit process.
    LONG r = RegOpenKeyExA(reinterpret_cast<HKEY>(nRootKey), cSubKey.c_str(), 0,
                           KEY_ALL_ACCESS | KEY_WOW64_64KEY, &h);
    // nKey is set even on failure, and then it holds 0. The return value is the Win32 error code.
    nKey = reinterpret_cast<std::uintptr_t>(h);
    return r;
}
