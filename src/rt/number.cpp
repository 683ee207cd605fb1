#include "rt/number.hpp"

#include <cfloat>
#include <charconv>
#include <string>

namespace rt {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The leading number as its digits: sign, whole part without leading zeros, fraction without
// trailing zeros (zero has neither, and no sign).
struct Digits {
    bool neg = false;
    std::string_view whole, frac;
};

Digits leading_digits(std::string_view s) {
    std::string_view n = leading_number(s);
    Digits d;
    size_t i = 0;
    if (i < n.size() && (n[i] == '-' || n[i] == '+'))
        d.neg = n[i++] == '-';
    size_t point = n.find('.', i);
    d.whole = n.substr(i, point == std::string_view::npos ? std::string_view::npos : point - i);
    if (point != std::string_view::npos)
        d.frac = n.substr(point + 1);
    while (!d.whole.empty() && d.whole.front() == '0')
        d.whole.remove_prefix(1);
    while (!d.frac.empty() && d.frac.back() == '0')
        d.frac.remove_suffix(1);
    if (d.whole.empty() && d.frac.empty())
        d.neg = false;
    return d;
}
} // namespace

std::string_view leading_number(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    size_t e = i;
    if (e < s.size() && (s[e] == '-' || s[e] == '+'))
        ++e;
    size_t digits = 0;
    for (; e < s.size() && is_digit(s[e]); ++e)
        ++digits;
    if (e < s.size() && s[e] == '.')
        for (++e; e < s.size() && is_digit(s[e]); ++e)
            ++digits;
    return s.substr(i, digits ? e - i : 0);
}

// from_chars reads the digits as the C library's conversion would, correctly rounded, but
// always with "." as the decimal point: the C library's follows the locale.
double val(std::string_view s) {
    Digits d = leading_digits(s);
    if (d.whole.empty() && d.frac.empty())
        return 0;
    std::string text;
    text.reserve(d.whole.size() + 1 + d.frac.size());
    text.append(d.whole.empty() ? "0" : d.whole).append(".").append(d.frac);
    double r = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), r);
    // Out of range: past the largest double with a whole part, below the smallest without one.
    if (ec != std::errc() || !std::isfinite(r))
        r = d.whole.empty() ? 0 : DBL_MAX;
    return d.neg && r != 0 ? -r : r;
}

int val_compare(std::string_view a, std::string_view b) {
    Digits x = leading_digits(a), y = leading_digits(b);
    if (x.neg != y.neg)
        return x.neg ? -1 : 1;
    int mag = 0;
    if (x.whole.size() != y.whole.size())
        mag = x.whole.size() < y.whole.size() ? -1 : 1;
    else if (int c = x.whole.compare(y.whole))
        mag = c < 0 ? -1 : 1;
    else if (int c = x.frac.compare(y.frac))
        mag = c < 0 ? -1 : 1;
    return x.neg ? -mag : mag;
}

} // namespace rt
