/*
 * Small text conversions: an ASCII-only case change across a whole string, and an OEM-to-ANSI
 * conversion that keeps the length.
 */
#include "kit/sys/strings.hpp"

#include <windows.h>

namespace kit {

std::string STRCAPFIRST(std::string_view s, rt::Site rt_site) {
    RT_FRAME("STRCAPFIRST", s);
    std::string r(s);
    for (size_t i = 0; i < r.size(); ++i) {
        char &c = r[i];
        // Only plain ASCII letters change, and other bytes pass through unchanged. Example: "hELLO
        // wORLD" gives "Hello world".
        if (i == 0 && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        else if (i > 0 && c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return r;
}

std::string OEMTOANSI(const std::string &s, rt::Site rt_site) {
    RT_FRAME("OEMTOANSI", s);
    std::string out(s.size(), '\0');
    if (!s.empty())
        OemToCharBuffA(s.data(), out.data(), DWORD(s.size()));
    return out;
}

} // namespace kit
