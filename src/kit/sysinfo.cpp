/*
 * Reports facts about the process and the machine (module path, file size, time since start-up,
 * clock speed, physical memory) and wraps a few Win32 calls. The shared state is the start tick,
 * which is set at static initialisation and reset by init_kit, and the clock speed that
 * GETCPUSPEED caches.
 */
#include "kit/sysinfo.hpp"

#include <windows.h>

#include <intrin.h>

namespace kit {

namespace {
// Set during static initialisation, so TIMEFROMSTART has a base even if init_kit is never called.
ULONGLONG g_start = GetTickCount64();
} // namespace

void init_kit() { g_start = GetTickCount64(); }

std::uintptr_t GETINSTANCE() { return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)); }

std::string GETMODULEFILENAME(std::uintptr_t instance) {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD n = GetModuleFileNameA(reinterpret_cast<HMODULE>(instance), path.data(), DWORD(path.size()));
        // A truncated path returns the full buffer size, so a smaller n means the whole path fit.
        // Otherwise the buffer doubles (260, 520, ...) and the call is tried again.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

unsigned long long FSIZE(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d))
        return 0;
    // Joins the two 32-bit halves; high 1 and low 0 give 4294967296.
    return (static_cast<unsigned long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

// For example 3725 seconds gives "1 hours 2 mins 5 secs ".
std::string time_from_start_text(unsigned long long s) {
    return std::to_string(s / 3600) + " hours " + std::to_string(s % 3600 / 60) + " mins " +
           std::to_string(s % 60) + " secs ";
}

std::string TIMEFROMSTART() { return time_from_start_text((GetTickCount64() - g_start) / 1000); }

// The time-stamp counter against the performance counter over a short wait.
unsigned GETCPUSPEED() {
    // 0 means not measured yet. A measurement that fails leaves it 0, so the next call measures
    // again.
    static unsigned mhz = 0;
    if (mhz)
        return mhz;
    LARGE_INTEGER freq, q0, q1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&q0);
    unsigned long long t0 = __rdtsc();
    Sleep(30);
    QueryPerformanceCounter(&q1);
    unsigned long long t1 = __rdtsc();
    // The elapsed seconds come from the performance counter. The TSC ticks over that span, divided
    // by it and by 1e6 and rounded, give MHz.
    double secs = double(q1.QuadPart - q0.QuadPart) / double(freq.QuadPart);
    if (secs > 0)
        mhz = unsigned(double(t1 - t0) / secs / 1e6 + 0.5);
    return mhz;
}

unsigned long long NEXTMEM() {
    MEMORYSTATUS ms{};
    ms.dwLength = sizeof ms;
    GlobalMemoryStatus(&ms);
    return ms.dwTotalPhys;
}

int GETFREESYSTEMRESOURCES(int) { return 90; }

long MEMUSED() { return 0; }

long MEMMAX() { return 0; }

std::string OEMTOANSI(const std::string &s) {
    std::string out(s.size(), '\0');
    if (!s.empty())
        OemToCharBuffA(s.data(), out.data(), DWORD(s.size()));
    return out;
}

unsigned WINEXEC(const std::string &cmdline) { return WinExec(cmdline.c_str(), SW_SHOWNORMAL); }

void FREERESOURCES() {}

void POSTQUITMESSAGE(int code) { PostQuitMessage(code); }

} // namespace kit
