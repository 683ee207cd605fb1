/*
 * Base64 with the standard alphabet and "=" padding. base64_encode works through three-byte
 * groups, and CMIMEENC sizes a string with base64_size and fills it.
 */
#include "kit/sys/mime.hpp"

namespace kit {

namespace {
const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
} // namespace

size_t base64_encode(const unsigned char *in, size_t n, char *out) {
    char *o = out;
    size_t i = 0;
    // Each group of 3 bytes forms a 24-bit value that is cut into four 6-bit indexes.
    for (; i + 3 <= n; i += 3) {
        unsigned v = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
        *o++ = alphabet[v >> 18];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = alphabet[(v >> 6) & 63];
        *o++ = alphabet[v & 63];
    }
    // Two leftover bytes give three characters and one "=", and one leftover byte gives two
    // characters and "==".
    if (i < n) {
        unsigned v = unsigned(in[i]) << 16 | (i + 1 < n ? unsigned(in[i + 1]) << 8 : 0u);
        *o++ = alphabet[v >> 18];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = i + 1 < n ? alphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
    return size_t(o - out);
}

std::string CMIMEENC(std::string_view s) {
    std::string out(base64_size(s.size()), '\0');
    base64_encode(reinterpret_cast<const unsigned char *>(s.data()), s.size(), out.data());
    return out;
}

} // namespace kit
