#include "rt/env.hpp"

#include <windows.h>

namespace rt {

namespace {
std::string current_folder() {
    DWORD n = GetCurrentDirectoryA(0, nullptr);
    std::string s(n, '\0');
    n = GetCurrentDirectoryA(n, s.data());
    s.resize(n < s.size() ? n : 0);
    return s;
}
} // namespace

std::string env(const std::string &name) {
    char small[512];
    DWORD n = GetEnvironmentVariableA(name.c_str(), small, sizeof small);
    if (n < sizeof small)
        return std::string(small, n);
    std::string s(n, '\0');
    n = GetEnvironmentVariableA(name.c_str(), s.data(), n);
    s.resize(n < s.size() ? n : 0);
    return s;
}

namespace {
std::wstring env_wide(const std::string &name) {
    std::wstring wname(name.begin(), name.end());
    DWORD n = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
    if (n == 0)
        return L"";
    std::wstring s(n, L'\0');
    n = GetEnvironmentVariableW(wname.c_str(), s.data(), n);
    s.resize(n < s.size() ? n : 0);
    return s;
}

// The ANSI text of w, false when the code page lacks one of its characters.
bool exact_ansi(const std::wstring &w, std::string &out) {
    out.clear();
    if (w.empty())
        return true;
    BOOL lost = FALSE;
    int len = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), int(w.size()), nullptr, 0, nullptr,
                                  &lost);
    if (len <= 0 || lost)
        return false;
    out.resize(size_t(len));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), int(w.size()), out.data(), len, nullptr,
                        nullptr);
    return true;
}
} // namespace

std::string env_path(const std::string &name) {
    std::wstring w = env_wide(name);
    std::string a;
    if (exact_ansi(w, a))
        return a;
    // The A functions would see "?" for each character the code page lacks, and so a path that
    // is not there. Its short form names the same file in letters the code page mostly has.
    DWORD n = GetShortPathNameW(w.c_str(), nullptr, 0);
    if (n > 0) {
        std::wstring s(n, L'\0');
        n = GetShortPathNameW(w.c_str(), s.data(), n);
        s.resize(n < s.size() ? n : 0);
        if (!s.empty() && exact_ansi(s, a))
            return a;
    }
    return env(name);
}

std::string cur_drive() {
    std::string f = current_folder();
    if (f.size() >= 2 && f[1] == ':')
        return f.substr(0, 1);
    return "";
}

std::string cur_dir() {
    std::string f = current_folder();
    size_t b = f.size() >= 2 && f[1] == ':' ? 2 : 0;
    while (b < f.size() && f[b] == '\\')
        ++b;
    size_t e = f.size();
    while (e > b && f[e - 1] == '\\')
        --e;
    return f.substr(b, e - b);
}

bool remote_session() {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExA(&v) || v.dwPlatformId != VER_PLATFORM_WIN32_NT || v.dwMajorVersion < 4)
        return false;
    return GetSystemMetrics(SM_REMOTESESSION) != 0;
}

} // namespace rt
