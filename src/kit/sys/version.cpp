/*
 * Reads the running Windows version through GetVersionExA and derives platform tests, a display
 * name and the Windows and system folder paths from it. Nothing is cached: each predicate, and the
 * argument-less CWINVERSION, calls GETVERSION again. The name mapping is a separate overload, so
 * any WinVersion record can be named.
 */
#include "kit/sys/version.hpp"

#include <windows.h>

namespace kit {

namespace {
// GetWindowsDirectoryA and GetSystemDirectoryA return 0 on failure and the needed size when the
// buffer is too small, which is never below sizeof buf, so both cases give "".
std::string folder_of(UINT (*get)(LPSTR, UINT)) {
    char buf[MAX_PATH + 1];
    UINT n = get(buf, sizeof buf);
    return n > 0 && n < sizeof buf ? std::string(buf, n) : "";
}
UINT windows_dir(LPSTR b, UINT n) { return GetWindowsDirectoryA(b, n); }
UINT system_dir(LPSTR b, UINT n) { return GetSystemDirectoryA(b, n); }
} // namespace

WinVersion GETVERSION(rt::Site rt_site) {
    RT_FRAME("GETVERSION");
    OSVERSIONINFOA o{};
    o.dwOSVersionInfoSize = sizeof o;
    WinVersion v;
    // On failure the record stays all zeros: platform 0 makes every predicate false and
    // CWINVERSION answer "Windows".
    if (!GetVersionExA(&o))
        return v;
    v.major = o.dwMajorVersion;
    v.minor = o.dwMinorVersion;
    // On the 95 platform the high word repeats the version: the build is the low word.
    v.build = o.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? LOWORD(o.dwBuildNumber) : o.dwBuildNumber;
    v.platform = o.dwPlatformId;
    v.csd = o.szCSDVersion;
    return v;
}

bool ISWINNT(rt::Site rt_site) {
    RT_FRAME("ISWINNT");
    return GETVERSION().platform == VER_PLATFORM_WIN32_NT;
}

bool ISWINXP(rt::Site rt_site) {
    RT_FRAME("ISWINXP");
    WinVersion v = GETVERSION();
    return v.platform == VER_PLATFORM_WIN32_NT && v.major == 5 && v.minor == 1;
}

bool ISWIN95(rt::Site rt_site) {
    RT_FRAME("ISWIN95");
    return GETVERSION().platform == VER_PLATFORM_WIN32_WINDOWS;
}

std::string CWINVERSION(const WinVersion &v) {
    if (v.platform == VER_PLATFORM_WIN32_WINDOWS) {
        // For example minor 90 gives ME, 10 gives 98 and 0 gives 95.
        if (v.minor >= 90)
            return "Windows ME";
        return v.minor >= 10 ? "Windows 98" : "Windows 95";
    }
    if (v.platform != VER_PLATFORM_WIN32_NT)
        return "Windows";
    // For example major 4, minor 0 gives "Windows NT 4.0".
    if (v.major <= 4)
        return "Windows NT " + std::to_string(v.major) + "." + std::to_string(v.minor);
    if (v.major == 5)
        return v.minor == 0 ? "Windows 2000" : v.minor == 1 ? "Windows XP" : "Windows Server 2003";
    if (v.major == 6 && v.minor == 0)
        return "Windows Vista";
    return "";
}

std::string CWINVERSION(rt::Site rt_site) {
    RT_FRAME("CWINVERSION");
    return CWINVERSION(GETVERSION());
}

std::string GETWINDIR(rt::Site rt_site) {
    RT_FRAME("GETWINDIR");
    return folder_of(windows_dir);
}
std::string GETSYSDIR(rt::Site rt_site) {
    RT_FRAME("GETSYSDIR");
    return folder_of(system_dir);
}

} // namespace kit
