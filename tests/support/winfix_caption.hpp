// Captions of the fixture's Unicode windows: "\uXXXX" stands for that character.
#pragma once
#include <string>

namespace winfix {

inline std::wstring wide_caption(const std::string &s) {
    std::wstring w;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "\\u") == 0 && i + 6 <= s.size()) {
            w += wchar_t(std::stoul(s.substr(i + 2, 4), nullptr, 16));
            i += 5;
        } else {
            w += wchar_t(static_cast<unsigned char>(s[i]));
        }
    }
    return w;
}

} // namespace winfix
