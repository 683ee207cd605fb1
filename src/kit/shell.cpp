/*
 * Starts other programs. SHELLEXECUTE hands a file to the shell, while WAITRUN starts a command
 * line and waits for it through wait_for_process. During the wait, drain_messages keeps the
 * caller's message queue served. A WM_QUIT seen during the wait is held and posted again
 * afterwards, so the caller's own loop still ends.
 */
#include "kit/shell.hpp"

#include <shellapi.h>

#include "rt/callback.hpp"

namespace kit {

namespace {
// An empty text is passed as null, so the shell uses its default, such as the default verb.
const char *or_null(const std::string &s) {
    return s.empty() ? nullptr : s.c_str();
}

// Closes the handle when the scope ends, so every return of WAITRUN after the launch closes both
// handles.
struct Handle {
    HANDLE h = nullptr;
    ~Handle() {
        if (h)
            CloseHandle(h);
    }
};

// Dispatches what is queued; a quit message is kept for the caller to post again.
void drain_messages(bool &quit, WPARAM &quit_code) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            quit_code = msg.wParam;
            // Not dispatched; when several arrive, the last quit code wins.
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        rt::rethrow_escaped();
    }
}
} // namespace

std::uintptr_t SHELLEXECUTE(HWND hWnd, const std::string &cVerb, const std::string &cFile,
                            const std::string &cParams, const std::string &cDir, int nShow) {
    HINSTANCE r = ShellExecuteA(hWnd, or_null(cVerb), cFile.c_str(), or_null(cParams), or_null(cDir), nShow);
    return reinterpret_cast<std::uintptr_t>(r);
}

std::int64_t WAITRUN(const std::string &cCmdLine, int nShow) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = WORD(nShow);
    PROCESS_INFORMATION pi{};
    // A copy is passed because CreateProcessA may write into its command-line buffer.
    std::string cl = cCmdLine;
    if (!CreateProcessA(nullptr, cl.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                        &si, &pi))
        return -1;
    Handle process{pi.hProcess}, thread{pi.hThread};
    DWORD code = 0;
    // -1 covers a failed launch, a failed wait and a failed read of the exit code alike.
    if (!wait_for_process(pi.hProcess) || !GetExitCodeProcess(pi.hProcess, &code))
        return -1;
    return std::int64_t(code);
}

bool wait_for_process(HANDLE process) {
    bool quit = false;
    WPARAM quit_code = 0;
    DWORD r;
    // Wakes on queued input or after 100 ms to serve messages, and stops once the process is
    // signalled or the wait fails.
    while ((r = MsgWaitForMultipleObjects(1, &process, FALSE, 100, QS_ALLINPUT)) != WAIT_OBJECT_0 &&
           r != WAIT_FAILED)
        drain_messages(quit, quit_code);
    // Posted after the loop, so the wait itself is not ended early by the quit.
    if (quit)
        PostQuitMessage(int(quit_code));
    return r == WAIT_OBJECT_0;
}

} // namespace kit
