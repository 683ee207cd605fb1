/*
 * Blank tests, trimming, case change and padding for narrow and UTF-16 text. Each shared rule is
 * one template in the anonymous namespace, called through thin overloads for std::string_view and
 * std::wstring_view. Every function returns a new string and leaves its input unchanged.
 */
#include "rt/text.hpp"

#include <cstdio>

namespace rt {

namespace {

// The four blank characters are space, TAB, CR and LF.
template <class C> bool is_blank_char(C c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

template <class C> bool blank_of(std::basic_string_view<C> s) {
    for (C c : s)
        if (!is_blank_char(c))
            return false;
    return true;
}

// The front loses all four blank characters but the end loses only spaces. Example: "\t a \r"
// becomes "a \r".
template <class C> std::basic_string<C> trim_of(std::basic_string_view<C> s) {
    size_t b = 0;
    while (b < s.size() && is_blank_char(s[b]))
        ++b;
    size_t e = s.size();
    while (e > b && s[e - 1] == ' ')
        --e;
    return std::basic_string<C>(s.substr(b, e - b));
}

template <class C> std::basic_string<C> rtrim_of(std::basic_string_view<C> s) {
    size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ')
        --e;
    return std::basic_string<C>(s.substr(0, e));
}

template <class C> std::basic_string<C> pad_right_of(std::basic_string_view<C> s, size_t width) {
    std::basic_string<C> r(s);
    if (r.size() < width)
        r.append(width - r.size(), C(' '));
    return r;
}

} // namespace

bool is_blank(std::string_view s) { return blank_of(s); }
bool is_blank(std::wstring_view s) { return blank_of(s); }
std::string trim(std::string_view s) { return trim_of(s); }
std::wstring trim(std::wstring_view s) { return trim_of(s); }
std::string rtrim(std::string_view s) { return rtrim_of(s); }
std::wstring rtrim(std::wstring_view s) { return rtrim_of(s); }

// substr clamps to s's length, so an s shorter than key compares unequal.
bool begins_with(std::string_view s, std::string_view key) { return s.substr(0, key.size()) == key; }

// Only ASCII letters change; bytes above 127, as in other code pages, stay as they are.
std::string upper(std::string_view s) {
    std::string r(s);
    for (char &c : r)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return r;
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (char &c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return r;
}

std::string pad_right(std::string_view s, size_t width) { return pad_right_of(s, width); }
std::wstring pad_right(std::wstring_view s, size_t width) { return pad_right_of(s, width); }

// Text already at width or longer comes back whole, never cut.
std::string pad_left(std::string_view s, size_t width) {
    if (s.size() >= width)
        return std::string(s);
    return std::string(width - s.size(), ' ') + std::string(s);
}

// A CR LF pair becomes two blanks, so the length stays the same.
std::string one_line(std::string_view s) {
    std::string r(s);
    for (char &c : r)
        if (c == '\r' || c == '\n')
            c = ' ';
    return r;
}

} // namespace rt
