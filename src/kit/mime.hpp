// The kit's base64 (standard alphabet, "=" padding, no line breaks).
#pragma once
#include <string>
#include <string_view>

namespace kit {

std::string CMIMEENC(std::string_view s);

} // namespace kit
