/*
 * Converts a short path to its long form and sets file attributes, both through direct Windows
 * calls.
 */
#include "kit/fileattr.hpp"

#include <windows.h>

namespace kit {

std::string SFN2LFN(const std::string &cPath) {
    if (cPath.empty())
        return "";
    DWORD n = GetLongPathNameA(cPath.c_str(), nullptr, 0);
    if (n == 0)
        return "";
    std::string out(n, '\0');
    n = GetLongPathNameA(cPath.c_str(), out.data(), n);
    // Success returns the length without the terminator. A value not below the buffer size means
    // the call failed, and "" is returned.
    out.resize(n < out.size() ? n : 0);
    return out;
}

bool FATTRIB(const std::string &cFile, unsigned nAttr) {
    return SetFileAttributesA(cFile.c_str(), nAttr == 0 ? FILE_ATTRIBUTE_NORMAL : nAttr) != 0;
}

} // namespace kit
