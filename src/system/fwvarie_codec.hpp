// The percent codec: every byte as "%" and two upper-case hexadecimal digits.
#pragma once
#include <string>

#include "rt/frame.hpp"

// Every byte escaped; with lOnlySpecial, letters, digits, ".", "-" and "_" stay as they are.
std::string CSTR2HEX(const std::string &cStr, bool lOnlySpecial = false, RT_SITE);
// Escapes (either case of digits) back to bytes, anything else copied; stops where only blanks,
// tabs, CR and LF remain. With lPlainHex, the text is pairs of hexadecimal digits.
std::string CHEX2STR(const std::string &cHex, bool lPlainHex = false, RT_SITE);
