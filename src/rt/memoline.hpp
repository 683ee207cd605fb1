// The memo-line function: one line of a text broken at CR LF and at a width.
#pragma once
#include <string>

namespace rt {

// Line n (from 1) of text for lines of width characters, padded with blanks to width; "" past
// the last line. With wrap a line too long breaks after its last blank that fits, else at the
// width.
std::string MEMOLINE(const std::string &text, size_t width, size_t n, bool wrap = true);

} // namespace rt
