// The runtime's leading-number conversion.
#pragma once
#include <cmath>
#include <concepts>
#include <limits>
#include <string_view>
#include <utility>

namespace rt {

// Leading blanks skipped, an optional sign, digits with at most one decimal point; the first
// other character ends the number. 0 when no digit comes first. The value is the double nearest
// to the digits, whatever their number; past the largest double it is the largest double (with
// the number's sign), so no text reads as infinity or NaN.
double val(std::string_view s);
// The part of s that val reads: the sign and the digits with their point, without the blanks
// before them; empty (at the place where a number would start) when no digit stands there.
std::string_view leading_number(std::string_view s);
// The leading numbers of two texts, as val reads them, compared exactly on their digits (no
// rounding, whatever their length): -1, 0 or 1.
int val_compare(std::string_view a, std::string_view b);

// v as a T: a double without its fraction (cut toward zero), NaN as 0, and any value past the
// ends of T's range as that end.
template <std::integral T, class V> T to_integer(V v) {
    using L = std::numeric_limits<T>;
    if constexpr (std::is_floating_point_v<V>) {
        if (std::isnan(v))
            return 0;
        // 2 to the power of T's value bits is exact in a double and is the first value past T's top.
        const V past_top = std::ldexp(V(1), L::digits);
        if (v >= past_top)
            return L::max();
        if (L::is_signed ? v <= -past_top : v <= 0)
            return L::min();
        return T(v);
    } else {
        if (std::cmp_less(v, L::min()))
            return L::min();
        if (std::cmp_greater(v, L::max()))
            return L::max();
        return T(v);
    }
}

} // namespace rt
