/*
 * Lists a folder through FindFirstFileA and FindNextFileA, filtering entries by attribute and
 * turning each into a DirEntry with its local write date and time. It also tests for files and
 * erases them.
 */
#include "rt/dir.hpp"

#include <windows.h>

#include <cstdio>

#include "rt/text.hpp"

namespace rt {

namespace {
// Closes the search handle when the listing ends, whichever way the function leaves.
struct Find {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Find() {
        if (h != INVALID_HANDLE_VALUE)
            FindClose(h);
    }
};

// The folder part of a mask: up to its last backslash, else its drive ("C:"), else "".
std::string folder_part(const std::string &mask) {
    // For C:\Data\*.txt this gives C:\Data\, and for C:*.txt it gives C:.
    size_t bs = mask.rfind('\\');
    if (bs != std::string::npos)
        return mask.substr(0, bs + 1);
    if (mask.size() >= 2 && mask[1] == ':')
        return mask.substr(0, 2);
    return "";
}

std::string attr_letters(DWORD a) {
    std::string s;
    if (a & FILE_ATTRIBUTE_READONLY)
        s += 'R';
    if (a & FILE_ATTRIBUTE_HIDDEN)
        s += 'H';
    if (a & FILE_ATTRIBUTE_SYSTEM)
        s += 'S';
    if (a & FILE_ATTRIBUTE_DIRECTORY)
        s += 'D';
    if (a & FILE_ATTRIBUTE_ARCHIVE)
        s += 'A';
    return s;
}
} // namespace

bool file_exists(const std::string &path) {
    if (path.empty())
        return false;
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool erase_file(const std::string &path) {
    return DeleteFileA(path.c_str()) != 0;
}

std::vector<DirEntry> directory(const std::string &mask, const std::string &attr, bool dirs_only,
                                bool full_path) {
    std::string m = is_blank(mask) ? "*.*" : mask;
    if (m.back() == '\\' || (m.size() == 2 && m[1] == ':'))
        m += "*.*";
    std::string folder = folder_part(m);
    std::string a = upper(attr);
    // Attribute letters are matched in any case and order; a folder entry also needs D, or
    // dirs_only.
    bool hidden = a.find('H') != std::string::npos, system = a.find('S') != std::string::npos;
    bool dirs = dirs_only || a.find('D') != std::string::npos;

    std::vector<DirEntry> rows;
    WIN32_FIND_DATAA fd;
    Find f;
    f.h = FindFirstFileA(m.c_str(), &fd);
    if (f.h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..")
                continue;
            DWORD at = fd.dwFileAttributes;
            bool is_dir = at & FILE_ATTRIBUTE_DIRECTORY;
            // Each test must pass on its own, so a hidden folder is listed only when H and also D
            // (or dirs_only) were asked for.
            if ((is_dir && !dirs) || (dirs_only && !is_dir) || ((at & FILE_ATTRIBUTE_HIDDEN) && !hidden) ||
                ((at & FILE_ATTRIBUTE_SYSTEM) && !system))
                continue;
            DirEntry e;
            e.name = full_path ? folder + name : name;
            // Joins the two 32-bit halves, so files over 4 GB keep their true size.
            e.size = (std::uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
            FILETIME local;
            SYSTEMTIME st{};
            // The last-write time comes in UTC and is shifted to local time before being split
            // into date and clock parts.
            FileTimeToLocalFileTime(&fd.ftLastWriteTime, &local);
            FileTimeToSystemTime(&local, &st);
            e.date = {st.wYear, st.wMonth, st.wDay};
            char t[16];
            std::snprintf(t, sizeof t, "%02u:%02u:%02u", unsigned(st.wHour), unsigned(st.wMinute),
                          unsigned(st.wSecond));
            e.time = t;
            e.attr = attr_letters(at);
            rows.push_back(std::move(e));
        } while (FindNextFileA(f.h, &fd));
    }
    // The current folder changes only after the listing has been read, and only when the mask
    // named a folder or drive.
    if ((dirs_only || full_path) && !folder.empty())
        SetCurrentDirectoryA(folder.c_str());
    return rows;
}

} // namespace rt
