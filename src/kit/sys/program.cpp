/*
 * Reports on the running program: its module handle and path, and its time since start in
 * milliseconds counted from g_start.
 */
#include "kit/sys/program.hpp"

#include <windows.h>

#include "rt/args.hpp"
#include "rt/wide.hpp"

namespace kit {

namespace {
// Set when the file's statics start, so the time counts from load even when init_kit is never
// called; init_kit restarts it.
ULONGLONG g_start = GetTickCount64();
} // namespace

void init_kit() { g_start = GetTickCount64(); }

std::uintptr_t GETINSTANCE(rt::Site rt_site) {
    RT_FRAME("GETINSTANCE");
    return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
}

std::string GETMODULEFILENAME(std::uintptr_t instance, rt::Site rt_site) {
    RT_FRAME("GETMODULEFILENAME", instance);
    return rt::ansi_path(rt::module_file(instance));
}

std::string time_from_start_text(unsigned long long s) {
    // Example: 3725 seconds gives "1 hours 2 mins 5 secs ".
    return std::to_string(s / 3600) + " hours " + std::to_string(s % 3600 / 60) + " mins " +
           std::to_string(s % 60) + " secs ";
}

std::string TIMEFROMSTART(rt::Site rt_site) {
    RT_FRAME("TIMEFROMSTART");
    return time_from_start_text((GetTickCount64() - g_start) / 1000);
}

void FREERESOURCES(rt::Site rt_site) { RT_FRAME("FREERESOURCES"); }

void POSTQUITMESSAGE(int code, rt::Site rt_site) {
    RT_FRAME("POSTQUITMESSAGE", code);
    PostQuitMessage(code);
}

} // namespace kit
