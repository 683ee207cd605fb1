// Text helpers of the kit.
#pragma once
#include <string>
#include <string_view>

namespace kit {

// The first character in capitals and every other ASCII letter in small letters.
std::string STRCAPFIRST(std::string_view s);

} // namespace kit
