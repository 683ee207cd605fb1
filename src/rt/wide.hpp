// ANSI and UTF-16 texts.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

std::string ansi_of(const wchar_t *w, size_t n);
inline std::string ansi_of(std::wstring_view w) { return ansi_of(w.data(), w.size()); }
std::wstring wide_of(const std::string &s);

} // namespace rt
