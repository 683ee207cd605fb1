#include "kit/ui/syswait.hpp"

#include <algorithm>
#include <cmath>

#include "kit/ui/pump.hpp"
#include "rt/number.hpp"
#include "rt/owned.hpp"

namespace kit {

void SYSWAIT(double nSeconds) {
    if (nSeconds <= 0)
        return drain_messages();
    Wait w;
    // A wait too long for the clock's range is the longest timed one (INFINITE would never end).
    w.timeout_ms = std::min(rt::to_integer<DWORD>(std::round(nSeconds * 1000)), DWORD(INFINITE - 1));
    wait(w);
}

std::int64_t WAITRUN(const std::string &cCmdLine, int nShow) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = WORD(nShow);
    PROCESS_INFORMATION pi{};
    std::string cl = cCmdLine;
    if (!CreateProcessA(nullptr, cl.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                        &si, &pi))
        return -1;
    rt::Handle process(pi.hProcess), thread(pi.hThread);
    DWORD code = 0;
    if (!wait_for_process(pi.hProcess) || !GetExitCodeProcess(pi.hProcess, &code))
        return -1;
    return std::int64_t(code);
}

// A quit request does not cut the wait short: it stays for the loop outside.
bool wait_for_process(HANDLE process) {
    Wait w;
    w.handles = {process};
    w.through_quit = true;
    return wait(w) == WaitEnd::signalled;
}

} // namespace kit
