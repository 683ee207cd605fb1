/*
 * Reports machine figures. The processor clock is measured once, by comparing the time-stamp
 * counter with the performance counter over a 30 ms sleep, and then cached. Physical memory comes
 * from GlobalMemoryStatus, and the other three functions return fixed values.
 */
#include "kit/sys/machine.hpp"

#include <windows.h>

#include <intrin.h>

namespace kit {

// The time-stamp counter against the performance counter over a short wait.
unsigned GETCPUSPEED(rt::Site rt_site) {
    RT_FRAME("GETCPUSPEED");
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
    double secs = double(q1.QuadPart - q0.QuadPart) / double(freq.QuadPart);
    // Example: 90,000,000 ticks over 0.03 s gives 3000 MHz. When no time has passed, mhz stays 0,
    // so the next call measures again.
    if (secs > 0)
        mhz = unsigned(double(t1 - t0) / secs / 1e6 + 0.5);
    return mhz;
}

unsigned long long NEXTMEM(rt::Site rt_site) {
    RT_FRAME("NEXTMEM");
    MEMORYSTATUS ms{};
    ms.dwLength = sizeof ms;
    GlobalMemoryStatus(&ms);
    return ms.dwTotalPhys;
}

int GETFREESYSTEMRESOURCES(int nKind, rt::Site rt_site) {
    RT_FRAME("GETFREESYSTEMRESOURCES", nKind);
    return 90;
}

long MEMUSED(rt::Site rt_site) {
    RT_FRAME("MEMUSED");
    return 0;
}

long MEMMAX(rt::Site rt_site) {
    RT_FRAME("MEMMAX");
    return 0;
}

} // namespace kit
