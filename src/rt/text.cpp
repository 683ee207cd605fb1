#include "rt/text.hpp"

#include <cstdio>

namespace rt {

namespace {
bool is_blank_char(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
} // namespace

bool is_blank(std::string_view s) {
    for (char c : s)
        if (!is_blank_char(c))
            return false;
    return true;
}

std::string trim(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && is_blank_char(s[b]))
        ++b;
    size_t e = s.size();
    while (e > b && s[e - 1] == ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

std::string rtrim(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ')
        --e;
    return std::string(s.substr(0, e));
}

bool begins_with(std::string_view s, std::string_view key) { return s.substr(0, key.size()) == key; }

std::string upper(std::string_view s) {
    std::string r(s);
    for (char &c : r)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return r;
}

std::string pad_right(std::string_view s, size_t width) {
    std::string r(s);
    if (r.size() < width)
        r.append(width - r.size(), ' ');
    return r;
}

std::string pad_left(std::string_view s, size_t width) {
    if (s.size() >= width)
        return std::string(s);
    return std::string(width - s.size(), ' ') + std::string(s);
}

std::string one_line(std::string_view s) {
    std::string r(s);
    for (char &c : r)
        if (c == '\r' || c == '\n')
            c = ' ';
    return r;
}

} // namespace rt
