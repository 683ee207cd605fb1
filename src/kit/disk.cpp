/*
 * Thin helpers over Win32 file calls: a folder test, a change of the current folder, unique
 * temporary names, short path names, copying and file size. Each reports failure through its
 * return value, as false, an empty string or 0.
 */
#include "kit/disk.hpp"

#include <windows.h>

namespace kit {

bool LISDIR(const std::string &cPath) {
    if (cPath.empty() || cPath.find_first_of("*?") != std::string::npos)
        return false;
    std::string p = cPath;
    // One trailing separator is dropped unless it is the whole path: "C:\" becomes "C:" and gets
    // its backslash back below, and "\" stays as it is.
    if ((p.back() == '\\' || p.back() == '/') && p.size() > 1)
        p.pop_back();
    // "C:" alone would name the drive's current folder; the root is meant.
    if (p.size() == 2 && p[1] == ':')
        p += '\\';
    DWORD a = GetFileAttributesA(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool LCHDIR(const std::string &cPath) {
    return SetCurrentDirectoryA(cPath.c_str()) != 0;
}

std::string CTEMPFILE(const std::string &cDir, const std::string &cExt) {
    // Remembers the last name handed out, so a second call before that file exists cannot return
    // the same name.
    static std::string last;
    // A taken number moves on to the next one: no waiting for the clock.
    for (DWORD n = GetTickCount();; ++n) {
        // cDir is joined as given, so it needs its own trailing separator: "C:\tmp\" and "tmp"
        // give a name such as "C:\tmp\12345.tmp".
        std::string name = cDir + std::to_string(n) + "." + cExt;
        if (name != last && GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
            last = name;
            return name;
        }
    }
}

std::string LFN2SFN(const std::string &cPath) {
    char buf[MAX_PATH + 1];
    // On success n is the length without the NUL; when the buffer is too small it is the size
    // needed including the NUL.
    DWORD n = GetShortPathNameA(cPath.c_str(), buf, sizeof buf);
    if (n == 0)
        return "";
    if (n < sizeof buf)
        return std::string(buf, n);
    std::string s(n, '\0');
    n = GetShortPathNameA(cPath.c_str(), s.data(), n);
    // The second call returns the length without the NUL, which is then below the buffer size; any
    // other result leaves the string empty.
    s.resize(n < s.size() ? n : 0);
    return s;
}

bool COPYFILE(const std::string &cSource, const std::string &cTarget) {
    // FALSE lets the copy overwrite an existing target.
    return CopyFileA(cSource.c_str(), cTarget.c_str(), FALSE) != 0;
}

unsigned long long FSIZE(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d))
        return 0;
    // High and low halves join into one size: high 1 and low 0 give 4294967296 bytes.
    return (static_cast<unsigned long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

} // namespace kit
