// Text helpers of the kit.
#pragma once
#include <string>
#include <string_view>
#include "rt/frame.hpp"

namespace kit {

// The first character in capitals and every other ASCII letter in small letters.
std::string STRCAPFIRST(std::string_view s, RT_SITE);
// OEM to ANSI characters, same length.
std::string OEMTOANSI(const std::string &s, RT_SITE);

} // namespace kit
