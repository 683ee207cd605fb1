// The runtime's leading-number conversion.
#pragma once
#include <string_view>

namespace rt {

// Leading blanks skipped, an optional sign, digits with at most one decimal point; the first
// other character ends the number. 0 when no digit comes first.
double val(std::string_view s);
// The leading numbers of two texts, as val reads them, compared exactly on their digits (no
// rounding, whatever their length): -1, 0 or 1.
int val_compare(std::string_view a, std::string_view b);

} // namespace rt
