#include "rt/wide.hpp"

#include <windows.h>

#include "rt/grown.hpp"
#include "rt/value.hpp"

namespace rt {

namespace {
// A code page of UTF-8 or UTF-7 holds every character, and takes neither the flag nor a default
// character.
bool holds_all() {
    UINT cp = GetACP();
    return cp == CP_UTF8 || cp == CP_UTF7;
}
} // namespace

bool exact_ansi(std::wstring_view w, std::string &out) {
    out.clear();
    if (w.empty())
        return true;
    const bool all = holds_all();
    const DWORD flags = all ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lost = FALSE;
    BOOL *lost_p = all ? nullptr : &lost;
    const char *unknown = all ? nullptr : "?";
    int len = WideCharToMultiByte(CP_ACP, flags, w.data(), int(w.size()), nullptr, 0, unknown, lost_p);
    if (len <= 0)
        return false;
    out.resize(size_t(len));
    WideCharToMultiByte(CP_ACP, flags, w.data(), int(w.size()), out.data(), len, unknown, nullptr);
    return !lost;
}

std::string ansi_of(const wchar_t *w, size_t n) {
    std::string s;
    if (w && n > 0)
        exact_ansi(std::wstring_view(w, n), s);
    return s;
}

std::string ansi_path(const std::wstring &path) {
    std::string a;
    if (exact_ansi(path, a))
        return a;
    // The A functions would see "?" for each character the code page lacks, and so a path that
    // is not there. Its short form names the same file in letters the code page mostly has.
    std::wstring s = read_grown<wchar_t>(
        [&](wchar_t *b, size_t n) { return GetShortPathNameW(path.c_str(), b, DWORD(n)); });
    std::string short_a;
    if (!s.empty() && exact_ansi(s, short_a))
        return short_a;
    return a;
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

Value to_value(const std::wstring &s) { return Value(ansi_of(s)); }
Value to_value(const std::wstring_view &s) { return Value(ansi_of(s)); }

} // namespace rt
