// Helpers for tests that start programs of the build and look at what they did.
#pragma once
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "rt/file.hpp"
#include "rt/text.hpp"
#include "rt/wide.hpp"

namespace testsupport {

// The build folder: the test programs live in its "tests" subfolder.
inline std::string build_dir() {
    char p[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, p, MAX_PATH);
    std::string s(p, n);
    s = s.substr(0, s.rfind('\\')); // ...\tests
    return s.substr(0, s.rfind('\\'));
}

inline std::string tovix_exe() { return build_dir() + "\\tovix.exe"; }
inline std::string helper_exe(const std::string &name) { return build_dir() + "\\tests\\" + name + ".exe"; }

// A started process, terminated when the object goes unless it has ended.
class Proc {
public:
    explicit Proc(const std::string &cmdline) : Proc(rt::wide_of(cmdline)) {}
    // A command line with characters the code page lacks.
    explicit Proc(const std::wstring &cmdline) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        std::wstring cl = cmdline;
        if (!CreateProcessW(nullptr, cl.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
            pi_ = {};
        else
            CloseHandle(pi_.hThread);
    }
    ~Proc() {
        if (pi_.hProcess) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(pi_.hProcess, 99);
            WaitForSingleObject(pi_.hProcess, 5000);
            CloseHandle(pi_.hProcess);
        }
    }
    Proc(const Proc &) = delete;
    Proc &operator=(const Proc &) = delete;
    bool started() const { return pi_.hProcess != nullptr; }
    // The exit code, or -1 when it has not ended within ms.
    long wait(DWORD ms) {
        if (!pi_.hProcess || WaitForSingleObject(pi_.hProcess, ms) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(pi_.hProcess, &code);
        return long(code);
    }
    DWORD pid() const { return pi_.dwProcessId; }

private:
    PROCESS_INFORMATION pi_{};
};

inline std::string quote(const std::string &s) { return "\"" + s + "\""; }

// An environment variable of this process, and so of the programs it starts, set in its wide
// form (nullptr unsets it) for the lifetime of the object.
class WideEnv {
public:
    WideEnv(const wchar_t *name, const wchar_t *value) : name_(name) {
        std::wstring buf(32768, L'\0');
        DWORD n = GetEnvironmentVariableW(name, buf.data(), DWORD(buf.size()));
        had_ = n > 0 && n < buf.size();
        if (had_)
            before_.assign(buf.data(), n);
        SetEnvironmentVariableW(name, value);
    }
    ~WideEnv() { SetEnvironmentVariableW(name_.c_str(), had_ ? before_.c_str() : nullptr); }
    WideEnv(const WideEnv &) = delete;
    WideEnv &operator=(const WideEnv &) = delete;

private:
    std::wstring name_, before_;
    bool had_ = false;
};

// The short form of a path (8.3 names) in ANSI: how the A functions reach a folder whose name the
// code page lacks.
inline std::string short_ansi_path(const std::wstring &path) {
    wchar_t s[MAX_PATH];
    DWORD n = GetShortPathNameW(path.c_str(), s, MAX_PATH);
    std::wstring w = n > 0 && n < MAX_PATH ? std::wstring(s, n) : path;
    char a[MAX_PATH * 2];
    int len = WideCharToMultiByte(CP_ACP, 0, w.c_str(), int(w.size()), a, sizeof a, nullptr, nullptr);
    return std::string(a, len > 0 ? size_t(len) : 0);
}

// Waits until pred holds or ms have passed.
template <class F> bool wait_until(F pred, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A text that no window outside this test carries.
inline std::string unique_token(const char *tag) {
    static int n = 0;
    return std::string("tvx") + tag + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++n);
}

inline std::string temp_path(const std::string &name) {
    char d[MAX_PATH];
    GetTempPathA(MAX_PATH, d);
    return std::string(d) + name;
}

inline std::string read_file(const std::string &path) {
    std::string s;
    rt::read_whole_file(path, s);
    return s;
}

inline std::string read_file(const std::wstring &path) {
    std::string s;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return s;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
        s.append(buf, got);
    CloseHandle(h);
    return s;
}

inline bool file_exists(const std::string &path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace testsupport
