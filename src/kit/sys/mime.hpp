// The kit's base64 (standard alphabet, "=" padding, no line breaks).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

// Encodes n bytes into out, which needs room for base64_size(n) characters; returns that count.
size_t base64_encode(const unsigned char *in, size_t n, char *out);
constexpr size_t base64_size(size_t n) { return (n + 2) / 3 * 4; }

std::string CMIMEENC(std::string_view s);

} // namespace kit
