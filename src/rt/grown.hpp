// Reads of the system that tell the length they need when the buffer is too small.
#pragma once
#include <cstddef>
#include <string>

namespace rt {

// Calls read(buffer, size) with a buffer that grows until the text fits. read returns the count
// of characters written when they fit (less than size), else the size it needs with the
// terminating zero (or size itself when it only cut the text short); 0 for nothing. The text may
// grow between two calls, so the buffer grows as often as it has to.
template <class C, class Read> std::basic_string<C> read_grown(Read read, size_t first = 260) {
    std::basic_string<C> s(first > 0 ? first : 1, C(0));
    for (;;) {
        size_t n = read(s.data(), s.size());
        if (n < s.size()) {
            s.resize(n);
            return s;
        }
        s.resize(n > s.size() ? n : s.size() * 2);
    }
}

} // namespace rt
