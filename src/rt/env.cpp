/*
 * Reads environment variables and the current folder through system calls handed to read_grown,
 * and splits the folder into drive and path.
 */
#include "rt/env.hpp"

#include <windows.h>

#include "rt/grown.hpp"
#include "rt/wide.hpp"

namespace rt {

namespace {
std::string current_folder() {
    return ansi_path(
        read_grown<wchar_t>([](wchar_t *b, size_t n) { return GetCurrentDirectoryW(DWORD(n), b); }));
}
} // namespace

std::string env(const std::string &name) {
    return read_grown<char>(
        [&](char *b, size_t n) { return GetEnvironmentVariableA(name.c_str(), b, DWORD(n)); });
}

namespace {
std::wstring env_wide(const std::string &name) {
    // Each byte becomes one wide character unchanged, which matches the real name for ASCII text.
    const std::wstring wname(name.begin(), name.end());
    return read_grown<wchar_t>(
        [&](wchar_t *b, size_t n) { return GetEnvironmentVariableW(wname.c_str(), b, DWORD(n)); });
}
} // namespace

std::string env_path(const std::string &name) {
    std::wstring w = env_wide(name);
    // An unset or empty variable is read again through env, so both functions give the same result
    // for it.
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
    // Any system before NT 4 answers false without asking GetSystemMetrics.
    if (!GetVersionExA(&v) || v.dwPlatformId != VER_PLATFORM_WIN32_NT || v.dwMajorVersion < 4)
        return false;
    return GetSystemMetrics(SM_REMOTESESSION) != 0;
}

} // namespace rt
