// The runtime's leading-number conversion.
#pragma once
#include <string_view>

namespace rt {

// The number at the start of s: leading blanks skipped, then digits with at most one decimal
// point; the first other character ends it. 0 when s holds no leading number.
double leading_number(std::string_view s);

} // namespace rt
