/*
 * Converts bytes to percent escapes and back. CSTR2HEX escapes each byte through
 * rt::append_hex_escape unless is_literal lets it through. CHEX2STR walks a view over the input
 * and decodes until the consumed length reaches the stop position.
 */
#include "system/fwvarie_codec.hpp"

#include "rt/hex.hpp"
#include "rt/text.hpp"

namespace {
// -1 marks a character that is no hexadecimal digit; CHEX2STR then copies instead of decoding.
int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool is_literal(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}
} // namespace

std::string CSTR2HEX(const std::string &cStr, bool lOnlySpecial, rt::Site rt_site) {
    RT_FRAME("CSTR2HEX", rt::secret(cStr), lOnlySpecial);
    std::string out;
    // Three output characters per input byte is the most any byte produces.
    out.reserve(cStr.size() * 3);
    for (char ch : cStr) {
        auto c = static_cast<unsigned char>(ch);
        if (lOnlySpecial && is_literal(c)) {
            out += ch;
            continue;
        }
        rt::append_hex_escape(out, '%', c);
    }
    return out;
}

std::string CHEX2STR(const std::string &cHex, bool lPlainHex, rt::Site rt_site) {
    RT_FRAME("CHEX2STR", rt::secret(cHex), lPlainHex);
    std::string out;
    // The decoding stops where only blanks are left: past the last other character.
    const size_t last = std::string_view(cHex).find_last_not_of(" \t\r\n");
    // Example: "41 \r\n" with lPlainHex has its last non-blank at 1, so stop is 2 and the result
    // is "A"; blanks before that point are decoded or copied like anything else.
    const size_t stop = last == std::string_view::npos ? 0 : last + 1;
    std::string_view rest = cHex;
    while (cHex.size() - rest.size() < stop) {
        if (lPlainHex) {
            // A pair that is not two digits, or a lone last character, is kept as it stands.
            int hi = hex_value(rest[0]), lo = rest.size() > 1 ? hex_value(rest[1]) : -1;
            // A pair may reach past stop: "4 " gives hi 4 and lo -1, so both characters, blank
            // included, are copied.
            if (hi >= 0 && lo >= 0)
                out += char(hi * 16 + lo);
            else
                out.append(rest.substr(0, 2));
            rest.remove_prefix(rest.size() > 1 ? 2 : 1);
            continue;
        }
        // The size test keeps rest[2] in range: "%4" at the end is copied as '%' and then '4';
        // "%41" gives "A".
        int hi = rest.size() > 2 && rest[0] == '%' ? hex_value(rest[1]) : -1;
        int lo = hi >= 0 ? hex_value(rest[2]) : -1;
        if (hi >= 0 && lo >= 0) {
            out += char(hi * 16 + lo);
            rest.remove_prefix(3);
        } else {
            out += rest[0];
            rest.remove_prefix(1);
        }
    }
    return out;
}
