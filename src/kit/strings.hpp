// Text helpers of the kit.
#pragma once
#include <string>
#include <string_view>

namespace kit {

// The first character in capitals and every other ASCII letter in small letters.
std::string STRCAPFIRST(std::string_view s);
// OEM to ANSI characters, same length.
std::string OEMTOANSI(const std::string &s);

} // namespace kit
