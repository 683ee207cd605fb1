/*
 * Holds the file-name rules and the helpers that query or change the file system, each public call
 * recorded in an RT_FRAME. file_name and file_ext are templates, so the extension works on narrow
 * and wide text alike. The temp-file, short-name and long-name helpers use system calls, and the
 * name lookups go through rt::read_grown with a callback that fills its buffer.
 */
#include "kit/sys/files.hpp"

#include <windows.h>

#include "rt/env.hpp"
#include "rt/grown.hpp"
#include "rt/text.hpp"

namespace kit {

namespace {

// After the last backslash unless the path ends with one, else after the first colon, else the
// whole text.
template <class C> std::basic_string<C> file_name(std::basic_string_view<C> path) {
    size_t bs = path.rfind(C('\\'));
    if (bs != path.npos && bs + 1 < path.size())
        return std::basic_string<C>(path.substr(bs + 1));
    size_t colon = path.find(C(':'));
    if (colon != path.npos)
        return std::basic_string<C>(path.substr(colon + 1));
    return std::basic_string<C>(path);
}

template <class C> std::basic_string<C> file_ext(std::basic_string_view<C> path) {
    std::basic_string<C> name = file_name(path);
    size_t dot = name.rfind(C('.'));
    if (dot == name.npos)
        return {};
    // The extension is trimmed: "x.txt " gives "txt", and a name ending in ". " gives "".
    return rt::trim(std::basic_string_view<C>(name).substr(dot + 1));
}

} // namespace

std::string CFILENAME(std::string_view path, rt::Site rt_site) {
    RT_FRAME("CFILENAME", path);
    return file_name(path);
}

std::string CFILEEXT(std::string_view path, rt::Site rt_site) {
    RT_FRAME("CFILEEXT", path);
    return file_ext(path);
}

std::wstring CFILEEXT(std::wstring_view path, rt::Site rt_site) {
    RT_FRAME("CFILEEXT", path);
    return file_ext(path);
}

std::string CFILENOEXT(std::string_view path, rt::Site rt_site) {
    RT_FRAME("CFILENOEXT", path);
    size_t cut = path.rfind('\\');
    if (cut == std::string_view::npos)
        cut = path.find(':');
    std::string name = rt::trim(rt::upper(cut == std::string_view::npos ? path : path.substr(cut + 1)));
    return rt::trim(std::string_view(name).substr(0, name.find('.')));
}

std::string CFILENOPATH(std::string_view path) { return rt::upper(CFILENAME(path)); }

bool LISDIR(const std::string &cPath, rt::Site rt_site) {
    RT_FRAME("LISDIR", cPath);
    // An empty path or one with wildcards returns false before any system call.
    if (cPath.empty() || cPath.find_first_of("*?") != std::string::npos)
        return false;
    std::string p = cPath;
    // The size check keeps a lone "\" as the root; "C:\" becomes "C:" and then "C:\" again below.
    if ((p.back() == '\\' || p.back() == '/') && p.size() > 1)
        p.pop_back();
    // "C:" alone would name the drive's current folder; the root is meant.
    if (p.size() == 2 && p[1] == ':')
        p += '\\';
    DWORD a = GetFileAttributesA(p.c_str());
    // Only the directory bit is tested, so hidden and system folders count too.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Tries TEMP, then TMP, drops one trailing backslash, and falls back to "." when neither names an
// existing folder.
std::string temp_folder() {
    std::string dir = rt::env_path("TEMP");
    if (rt::is_blank(dir))
        dir = rt::env_path("TMP");
    if (!dir.empty() && dir.back() == '\\')
        dir.pop_back();
    if (rt::is_blank(dir) || !LISDIR(dir))
        return ".";
    return dir;
}

bool LCHDIR(const std::string &cPath, rt::Site rt_site) {
    RT_FRAME("LCHDIR", cPath);
    return SetCurrentDirectoryA(cPath.c_str()) != 0;
}

std::string CTEMPFILE(const std::string &cDir, const std::string &cExt, rt::Site rt_site) {
    RT_FRAME("CTEMPFILE", cDir, cExt);
    // Shared by all calls: the name handed out last, which need not have been created yet, is
    // never returned on the very next call.
    static std::string last;
    // A taken number moves on to the next one: no waiting for the clock.
    for (DWORD n = GetTickCount();; ++n) {
        // cDir is joined as given, so it needs its own trailing separator: tick 5000 with
        // "5000.tmp" taken gives "5001.tmp".
        std::string name = cDir + std::to_string(n) + "." + cExt;
        // The loop ends only when a free name turns up; n wraps at the DWORD limit.
        if (name != last && GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
            last = name;
            return name;
        }
    }
}

std::string LFN2SFN(const std::string &cPath, rt::Site rt_site) {
    RT_FRAME("LFN2SFN", cPath);
    // The callback returns what GetShortPathNameA returns: the length written, the size needed, or
    // 0 on failure.
    return rt::read_grown<char>(
        [&](char *b, size_t n) { return GetShortPathNameA(cPath.c_str(), b, DWORD(n)); });
}

std::string SFN2LFN(const std::string &cPath) {
    if (cPath.empty())
        return "";
    return rt::read_grown<char>(
        [&](char *b, size_t n) { return GetLongPathNameA(cPath.c_str(), b, DWORD(n)); });
}

bool COPYFILE(const std::string &cSource, const std::string &cTarget, rt::Site rt_site) {
    RT_FRAME("COPYFILE", cSource, cTarget);
    // FALSE lets the copy overwrite an existing target.
    return CopyFileA(cSource.c_str(), cTarget.c_str(), FALSE) != 0;
}

unsigned long long FSIZE(const std::string &path, rt::Site rt_site) {
    RT_FRAME("FSIZE", path);
    WIN32_FILE_ATTRIBUTE_DATA d;
    // A missing file gives 0, the same as an empty one.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d))
        return 0;
    // Joins the 32-bit halves: high 1 and low 0 give 4294967296.
    return (static_cast<unsigned long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

bool FATTRIB(const std::string &cFile, unsigned nAttr) {
    // FILE_ATTRIBUTE_NORMAL stands for 0, because the call needs that value alone to clear every
    // attribute.
    return SetFileAttributesA(cFile.c_str(), nAttr == 0 ? FILE_ATTRIBUTE_NORMAL : nAttr) != 0;
}

} // namespace kit
