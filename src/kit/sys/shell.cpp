/*
 * Starts programs through the shell. ShellExecuteW is looked up in shell32.dll when first used,
 * narrow texts are widened, and empty texts become null pointers so that the shell uses its
 * defaults.
 */
#include "kit/sys/shell.hpp"

#include <shellapi.h>

#include "kit/sys/dll.hpp"
#include "rt/wide.hpp"

namespace kit {

namespace {
const wchar_t *or_null(const std::wstring &s) { return s.empty() ? nullptr : s.c_str(); }
} // namespace

std::uintptr_t SHELLEXECUTE(HWND hWnd, const std::string &cVerb, const std::wstring &cFile,
                            const std::string &cParams, const std::string &cDir, int nShow) {
    static constexpr char file[] = "shell32.dll";
    auto *run = Library::on_use<file>().typed<decltype(ShellExecuteW)>("ShellExecuteW");
    // The shell's own code for a missing library is returned, so callers test one set of result
    // values.
    if (!run)
        return SE_ERR_DLLNOTFOUND;
    const std::wstring verb = rt::wide_of(cVerb), params = rt::wide_of(cParams), dir = rt::wide_of(cDir);
    // ShellExecuteW returns a number in a handle type; a value above 32 means the start succeeded.
    HINSTANCE r = run(hWnd, or_null(verb), cFile.c_str(), or_null(params), or_null(dir), nShow);
    return reinterpret_cast<std::uintptr_t>(r);
}

std::uintptr_t SHELLEXECUTE(HWND hWnd, const std::string &cVerb, const std::string &cFile,
                            const std::string &cParams, const std::string &cDir, int nShow) {
    return SHELLEXECUTE(hWnd, cVerb, rt::wide_of(cFile), cParams, cDir, nShow);
}

// WinExec returns once the program has started, without waiting for it to finish.
unsigned WINEXEC(const std::string &cmdline) { return WinExec(cmdline.c_str(), SW_SHOWNORMAL); }

} // namespace kit
