/*
 * Builds temp-folder file names from the time of day, waiting for the next second while the
 * current name is taken.
 */
#include "core/tovix_tempfile.hpp"

#include <windows.h>

#include <cstdio>

#include "kit/sys/files.hpp"
#include "rt/file.hpp"
#include "rt/frame.hpp"

namespace {
std::string name_of_now(const std::string &ext, unsigned &ms) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    ms = st.wMilliseconds;
    char buf[16];
    // The 16-byte buffer holds "ZN", six digits, the dot and the terminator.
    std::snprintf(buf, sizeof buf, "ZN%02u%02u%02u.", unsigned(st.wHour), unsigned(st.wMinute),
                  unsigned(st.wSecond));
    return buf + ext;
}
} // namespace

std::string QELTEMPFILE(rt::Site rt_site) {
    RT_FRAME("QELTEMPFILE");
    return QELTEMPFILE("tmp");
}

// While the name of this second is taken, sleeps until the next second and tries its name.
std::string QELTEMPFILE(const std::string &cExt, rt::Site rt_site) {
    RT_FRAME("QELTEMPFILE", cExt);
    std::string dir = kit::temp_folder() + "\\";
    unsigned ms = 0;
    std::string name = name_of_now(cExt, ms);
    while (rt::file_exists(dir + name)) {
        // Sleeps out the rest of the current second: at ms 250 it waits 750 ms, and with ms capped
        // at 999 the wait is always at least 1 ms.
        Sleep(DWORD(1000 - (ms < 1000 ? ms : 999)));
        name = name_of_now(cExt, ms);
    }
    return dir + name;
}
