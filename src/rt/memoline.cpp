/*
 * Finds line n of a memo text by walking it from the start, one line per loop turn. CR LF pairs
 * end lines, and lines longer than width are cut, at their last fitting blank when wrap is set.
 * The line found is padded to width with pad_right.
 */
#include "rt/memoline.hpp"

#include "rt/text.hpp"

namespace rt {

std::string MEMOLINE(const std::string &text, size_t width, size_t n, bool wrap) {
    if (width == 0 || n == 0)
        return "";
    size_t pos = 0;
    for (size_t line = 1;; ++line) {
        size_t hard = text.find("\r\n", pos);
        size_t end = hard == std::string::npos ? text.size() : hard;
        size_t len = end - pos;
        bool last = false;
        size_t next;
        if (len > width) {
            size_t skip = 0;
            len = width;
            if (wrap) {
                size_t blank = text.rfind(' ', pos + width);
                if (blank != std::string::npos && blank > pos) {
                    len = blank - pos;
                    skip = 1;
                }
            }
            next = pos + len + skip;
        } else {
            // Only a line that fits and has no CR LF after it is the last line.
            last = hard == std::string::npos;
            next = last ? end : hard + 2;
        }
        if (line == n)
            return pad_right(std::string_view(text).substr(pos, len), width);
        if (last)
            return "";
        pos = next;
    }
}

} // namespace rt
