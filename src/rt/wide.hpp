// ANSI and UTF-16 texts.
#pragma once
#include <cstddef>
#include <string>

namespace rt {

std::string ansi_of(const wchar_t *w, size_t n);
std::wstring wide_of(const std::string &s);

} // namespace rt
