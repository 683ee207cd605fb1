#include "rt/env.hpp"

#include <windows.h>

#include "rt/wide.hpp"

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

} // namespace

std::string env_path(const std::string &name) {
    std::wstring w = env_wide(name);
    return w.empty() ? env(name) : ansi_path(w);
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
