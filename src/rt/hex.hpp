// The hexadecimal escape of a byte, as percent-encoding, quoted-printable and MIME parameters
// write it.
#pragma once
#include <array>
#include <string>

namespace rt {

// mark ('%' or '=') and the byte's two hexadecimal digits, in upper case as RFC 2045 and
// RFC 2231 ask and as readers of the percent form expect.
inline std::array<char, 3> hex_escape(char mark, unsigned char c) {
    constexpr char digits[] = "0123456789ABCDEF";
    return {mark, digits[c >> 4], digits[c & 15]};
}

inline void append_hex_escape(std::string &out, char mark, unsigned char c) {
    const std::array<char, 3> e = hex_escape(mark, c);
    out.append(e.data(), e.size());
}

} // namespace rt
