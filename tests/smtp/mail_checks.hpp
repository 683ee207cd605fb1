// Checks shared by the mail tests.
#pragma once
#include <string>

namespace mailtest {

// Every CR is followed by LF and every LF follows a CR.
inline bool only_crlf_pairs(const std::string &s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))
            return false;
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r'))
            return false;
    }
    return true;
}

} // namespace mailtest
