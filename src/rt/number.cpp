#include "rt/number.hpp"

namespace rt {

namespace {
// The leading number as its digits: sign, whole part without leading zeros, fraction without
// trailing zeros (zero has neither, and no sign).
struct Digits {
    bool neg = false;
    std::string_view whole, frac;
};

Digits leading_digits(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    Digits d;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        d.neg = s[i++] == '-';
    auto digits_from = [&](size_t from) {
        size_t e = from;
        while (e < s.size() && s[e] >= '0' && s[e] <= '9')
            ++e;
        return e;
    };
    size_t e = digits_from(i);
    d.whole = s.substr(i, e - i);
    if (e < s.size() && s[e] == '.')
        d.frac = s.substr(e + 1, digits_from(e + 1) - (e + 1));
    while (!d.whole.empty() && d.whole.front() == '0')
        d.whole.remove_prefix(1);
    while (!d.frac.empty() && d.frac.back() == '0')
        d.frac.remove_suffix(1);
    if (d.whole.empty() && d.frac.empty())
        d.neg = false;
    return d;
}
} // namespace

double val(std::string_view s) {
    Digits d = leading_digits(s);
    // Digits gathered whole and scaled once, so that "6.2" gives the double nearest 6.2.
    double digits = 0, scale = 1;
    for (char c : d.whole)
        digits = digits * 10 + (c - '0');
    for (char c : d.frac) {
        digits = digits * 10 + (c - '0');
        scale *= 10;
    }
    double r = digits / scale;
    return d.neg ? -r : r;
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
