#include "rt/wide.hpp"

#include <windows.h>

#include "rt/grown.hpp"
#include "rt/value.hpp"

namespace rt {

namespace {
// One conversion into out (len bytes; 0 asks for the length). The code page's own characters go
// as they are and every other one as "?", never a look-alike; lost tells whether one went so.
// UTF-8 and UTF-7 hold every character and refuse both the flag and the default character.
int to_ansi(std::wstring_view w, char *out, int len, BOOL *lost) {
    const UINT cp = GetACP();
    if (cp == CP_UTF8 || cp == CP_UTF7)
        return WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), out, len, nullptr, nullptr);
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), int(w.size()), out, len, "?", lost);
}
} // namespace

bool exact_ansi(std::wstring_view w, std::string &out) {
    out.clear();
    if (w.empty())
        return true;
    BOOL lost = FALSE;
    int len = to_ansi(w, nullptr, 0, &lost);
    if (len <= 0)
        return false;
    out.resize(size_t(len));
    to_ansi(w, out.data(), len, nullptr);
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
