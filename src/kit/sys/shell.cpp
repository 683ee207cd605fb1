#include "kit/sys/shell.hpp"

#include <shellapi.h>

#include "kit/sys/dll.hpp"
#include "kit/ui/pump.hpp"
#include "rt/owned.hpp"

namespace kit {

namespace {
const char *or_null(const std::string &s) {
    return s.empty() ? nullptr : s.c_str();
}
} // namespace

std::uintptr_t SHELLEXECUTE(HWND hWnd, const std::string &cVerb, const std::string &cFile,
                            const std::string &cParams, const std::string &cDir, int nShow) {
    static constexpr char file[] = "shell32.dll";
    auto *run = Library::on_use<file>().typed<decltype(ShellExecuteA)>("ShellExecuteA");
    if (!run)
        return SE_ERR_DLLNOTFOUND;
    HINSTANCE r = run(hWnd, or_null(cVerb), cFile.c_str(), or_null(cParams), or_null(cDir), nShow);
    return reinterpret_cast<std::uintptr_t>(r);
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

unsigned WINEXEC(const std::string &cmdline) { return WinExec(cmdline.c_str(), SW_SHOWNORMAL); }

} // namespace kit
