#include "rt/number.hpp"

namespace rt {

double val(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        neg = s[i++] == '-';
    // Digits gathered whole and scaled once, so that "6.2" gives the double nearest 6.2.
    double digits = 0, scale = 1;
    bool point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        digits = digits * 10 + (c - '0');
        if (point)
            scale *= 10;
    }
    double r = digits / scale;
    return neg ? -r : r;
}

} // namespace rt
