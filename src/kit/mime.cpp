/*
 * Encodes bytes as base64, three input bytes to four characters.
 */
#include "kit/mime.hpp"

namespace kit {

std::string CMIMEENC(std::string_view s) {
    static const char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The exact output size: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((s.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < s.size(); i += 3) {
        unsigned v = unsigned((unsigned char)s[i]) << 16 | unsigned((unsigned char)s[i + 1]) << 8 |
                     (unsigned char)s[i + 2];
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += k[(v >> 6) & 63];
        out += k[v & 63];
    }
    // One leftover byte gives two characters and "==", two give three characters and "=".
    if (i < s.size()) {
        unsigned v = unsigned((unsigned char)s[i]) << 16;
        if (i + 1 < s.size())
            v |= unsigned((unsigned char)s[i + 1]) << 8;
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += i + 1 < s.size() ? k[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

} // namespace kit
