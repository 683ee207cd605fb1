#include "kit/sys/shell.hpp"

#include <shellapi.h>

#include "kit/sys/dll.hpp"

namespace kit {

namespace {
const char *or_null(const std::string &s) { return s.empty() ? nullptr : s.c_str(); }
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

unsigned WINEXEC(const std::string &cmdline) { return WinExec(cmdline.c_str(), SW_SHOWNORMAL); }

} // namespace kit
