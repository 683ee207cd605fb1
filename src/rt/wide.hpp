// ANSI and UTF-16 texts. Text is carried in UTF-16 and made ANSI only where bytes are needed;
// then exactly, or with "?" for a character the code page lacks: never a look-alike.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// The ANSI form: each character the code page lacks becomes "?".
std::string ansi_of(const wchar_t *w, size_t n);
inline std::string ansi_of(std::wstring_view w) { return ansi_of(w.data(), w.size()); }
// The ANSI form into out, false (out then holds the "?" form) when the code page lacks a
// character of w.
bool exact_ansi(std::wstring_view w, std::string &out);
// A path in a form the A functions take: the text itself when the code page holds all of it,
// else its short form (8.3 names) when the code page holds that; else the "?" form.
std::string ansi_path(const std::wstring &path);
std::wstring wide_of(const std::string &s);

} // namespace rt
