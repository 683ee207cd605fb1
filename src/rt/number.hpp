// The runtime's leading-number conversion.
#pragma once
#include <string_view>

namespace rt {

// Leading blanks skipped, an optional sign, digits with at most one decimal point; the first
// other character ends the number. 0 when no digit comes first.
double val(std::string_view s);

} // namespace rt
