// Text rules shared by every module: blank, trim, prefix equality, padding, whole-file I/O.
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
std::string upper(std::string_view s);
// s padded on the right with blanks to width (never shortened).
std::string pad_right(std::string_view s, size_t width);
// s padded on the left with blanks to width (never shortened).
std::string pad_left(std::string_view s, size_t width);
// Writes text then one byte 0x1A, replacing the file; false when it could not be written.
bool write_whole_file(const std::string &path, std::string_view text);
// Reads a whole file; false when it cannot be opened.
bool read_whole_file(const std::string &path, std::string &out);

} // namespace rt
