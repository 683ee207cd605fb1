// Text rules shared by every module: blank, trim, prefix equality, padding.
#pragma once
#include <string>
#include <string_view>

namespace rt {

// Blank: nothing but blanks, TAB, CR and LF (or no characters at all).
bool is_blank(std::string_view s);
// Leading blanks/TAB/CR/LF and trailing blanks removed.
std::string trim(std::string_view s);
// Trailing blanks removed.
std::string rtrim(std::string_view s);
// Keyword equality: s begins with key (an empty key matches anything).
bool begins_with(std::string_view s, std::string_view key);
// ASCII letters in capitals, or in small letters; other bytes as they are.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
// s padded on the right with blanks to width (never shortened).
std::string pad_right(std::string_view s, size_t width);
// s padded on the left with blanks to width (never shortened).
std::string pad_left(std::string_view s, size_t width);
// s as one line: each CR and LF becomes a blank.
std::string one_line(std::string_view s);

// The same rules over UTF-16 texts.
bool is_blank(std::wstring_view s);
std::wstring trim(std::wstring_view s);
std::wstring rtrim(std::wstring_view s);
std::wstring pad_right(std::wstring_view s, size_t width);

} // namespace rt
