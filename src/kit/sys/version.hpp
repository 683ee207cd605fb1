// What the kit reports about the Windows it runs on.
#pragma once
#include <string>
#include "rt/frame.hpp"

namespace kit {

// The version record of GetVersionExA.
struct WinVersion {
    unsigned long major = 0, minor = 0, build = 0, platform = 0;
    std::string csd; // service-pack text
};

WinVersion GETVERSION(RT_SITE);
// True on NT-family Windows.
bool ISWINNT(RT_SITE);
// Windows XP: version 5.1 of the NT platform.
bool ISWINXP(RT_SITE);
// The Windows 95, 98 and ME platform.
bool ISWIN95(RT_SITE);
// The version's name; "Windows NT x.y" only for the NT platform up to version 4, "" for versions
// that have no name of their own (6.1 and later).
std::string CWINVERSION(RT_SITE);
std::string CWINVERSION(const WinVersion &v);
// GetWindowsDirectoryA and GetSystemDirectoryA.
std::string GETWINDIR(RT_SITE);
std::string GETSYSDIR(RT_SITE);

} // namespace kit
