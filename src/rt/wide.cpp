#include "rt/wide.hpp"

#include <windows.h>

namespace rt {

std::string ansi_of(const wchar_t *w, size_t n) {
    if (!w || n == 0)
        return "";
    int len = WideCharToMultiByte(CP_ACP, 0, w, int(n), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(len > 0 ? len : 0), '\0');
    if (len > 0)
        WideCharToMultiByte(CP_ACP, 0, w, int(n), s.data(), len, nullptr, nullptr);
    return s;
}

std::wstring wide_of(const std::string &s) {
    if (s.empty())
        return L"";
    int len = MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(size_t(len > 0 ? len : 0), L'\0');
    if (len > 0)
        MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), w.data(), len);
    return w;
}

} // namespace rt
