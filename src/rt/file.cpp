#include "rt/file.hpp"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "rt/text.hpp"

namespace rt {

InFile::InFile(const std::string &path)
    : h_(file_handle(
          CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr))) {}

size_t InFile::read(char *buf, size_t n) {
    if (!h_ || n == 0)
        return 0;
    DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n), got = 0;
    if (!ReadFile(h_, buf, want, &got, nullptr)) {
        error_ = GetLastError();
        return 0;
    }
    return got;
}

LineReader::LineReader(Source src, size_t max_line, size_t chunk)
    : src_(std::move(src)), max_line_(max_line), buf_(chunk ? chunk : 1) {}

bool LineReader::fill() {
    pos_ = 0;
    len_ = src_ ? src_(buf_.data(), buf_.size()) : 0;
    if (len_ > buf_.size()) // a source that claims more than it was given
        len_ = 0;
    return len_ > 0;
}

LineReader::Result LineReader::next(std::string *out) {
    if (out)
        out->clear();
    if (done_)
        return end;
    size_t n = 0;
    bool any = false, cr = false; // cr: a CR seen whose meaning depends on the next byte
    for (;;) {
        if (pos_ == len_ && !fill()) {
            done_ = true;
            if (cr && out && ++n > max_line_)
                break;
            if (cr && out)
                *out += '\r';
            return any ? line : end;
        }
        any = true;
        if (cr) {
            if (buf_[pos_] == '\n') {
                ++pos_;
                return line;
            }
            cr = false;
            if (out && ++n > max_line_)
                break;
            if (out)
                *out += '\r';
        }
        // Up to the next CR the bytes all belong to the line: taken in one piece, or passed over.
        const char *from = buf_.data() + pos_;
        const void *at = std::memchr(from, '\r', len_ - pos_);
        size_t run = at ? static_cast<const char *>(at) - from : len_ - pos_;
        if (out) {
            if (run > max_line_ - n)
                break;
            out->append(from, run);
            n += run;
        }
        pos_ += run;
        if (at) {
            ++pos_;
            cr = true;
        }
    }
    done_ = true;
    out->clear();
    return too_long;
}

bool write_whole_file(const std::string &path, std::string_view text) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fputc(0x1A, f) != EOF && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

bool read_whole_file(const std::string &path, std::string &out) {
    out.clear();
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return true;
}

namespace {

// Where the file name of a path begins: after its last separator, else after a drive ("C:").
size_t name_start(const std::wstring &path) {
    size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        return slash + 1;
    return path.size() >= 2 && path[1] == L':' ? 2 : 0;
}

// The k-th name of ours of at most room characters for the new file beside a file. With the
// length of that file's own name as room, the new file's path is never the longer of the two:
// whatever path the system takes for the file, it takes for the new one.
std::wstring beside_name(size_t room, unsigned k) {
    static const wchar_t digits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    // "~tvx", four digits and ".tmp" where there is room for that, else "~" and digits to fill it.
    bool full = room >= 12;
    std::wstring name = full ? L"~tvx" : room >= 2 ? L"~" : L"";
    for (size_t n = full ? 4 : room - name.size(); n > 0; --n, k /= 36)
        name += digits[k % 36];
    if (full)
        name += L".tmp";
    return name;
}

// The file system's own comparison of names: without regard to case, in every script.
bool same_name(const std::wstring &a, const std::wstring &b) {
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// The new file until it has been put in place: deleted when it is left behind.
class Beside {
public:
    // Takes a free name beside path and creates the file under it in one step (CREATE_NEW), so
    // that no file which appears under that name in between is ever taken over.
    explicit Beside(const std::wstring &path) {
        size_t at = name_start(path);
        std::wstring folder = path.substr(0, at), own = path.substr(at);
        if (own.empty())
            return;
        unsigned k = GetTickCount() * 31u + GetCurrentProcessId();
        for (int tries = 0; tries < 2000; ++tries, ++k) {
            std::wstring name = beside_name(own.size(), k);
            if (same_name(name, own)) // the list file's own name while it does not exist yet
                continue;
            std::wstring full = folder + name;
            h_ = file_handle(CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
            if (h_) {
                file_ = TempFileOf<std::wstring>(full);
                return;
            }
            DWORD e = GetLastError();
            if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS)
                return;
        }
    }
    Beside(const Beside &) = delete;
    Beside &operator=(const Beside &) = delete;
    HANDLE handle() const { return h_; }
    const std::wstring &name() const { return file_.path(); }
    bool close() { return h_.close(); }
    void placed() { file_.release(); }

private:
    TempFileOf<std::wstring> file_;
    Handle h_; // declared after the file: it goes first
};

bool write_all(HANDLE h, const char *p, size_t n) {
    while (n > 0) {
        DWORD want = n > 0x40000000 ? 0x40000000 : DWORD(n), put = 0;
        if (!WriteFile(h, p, want, &put, nullptr) || put == 0)
            return false;
        p += put;
        n -= put;
    }
    return true;
}

// A path as long as the ANSI functions take (MAX_PATH characters at most): the wide functions of
// some systems take longer ones, and a list path must name the same file on every system, or none.
bool within_max_path(const std::wstring &path) {
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    return n > 0 && n - 1 <= MAX_PATH; // n counts the terminating zero
}

} // namespace

bool replace_whole_file(const std::wstring &path, std::string_view text) {
    if (!within_max_path(path))
        return false;
    // A direct write fails on a file marked read-only (and on a folder); so does the replace,
    // which would otherwise put a new, writable file in its place.
    DWORD was = GetFileAttributesW(path.c_str());
    if (was != INVALID_FILE_ATTRIBUTES && (was & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    Beside tmp(path);
    if (tmp.name().empty())
        return false;
    const char eof = 0x1A;
    bool ok = write_all(tmp.handle(), text.data(), text.size()) && write_all(tmp.handle(), &eof, 1);
    ok = tmp.close() && ok;
    // A file hidden or marked as the system's stays so: the new file takes its marks.
    const DWORD keep =
        was == INVALID_FILE_ATTRIBUTES ? 0 : was & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    if (ok && keep)
        ok = SetFileAttributesW(tmp.name().c_str(), keep | FILE_ATTRIBUTE_ARCHIVE) != 0;
    if (!ok || !MoveFileExW(tmp.name().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return false;
    tmp.placed();
    return true;
}

namespace {
void find_close(HANDLE h) { FindClose(h); }
// A search of FindFirstFileA; its failure value holds nothing.
using Find = Owned<HANDLE, &find_close>;

// The folder part of a mask: up to its last backslash, else its drive ("C:"), else "".
std::string folder_part(const std::string &mask) {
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

bool erase_file(const std::string &path) { return DeleteFileA(path.c_str()) != 0; }
bool erase_file(const std::wstring &path) { return DeleteFileW(path.c_str()) != 0; }

std::vector<DirEntry> directory(const std::string &mask, const std::string &attr, bool dirs_only,
                                bool full_path) {
    std::string m = is_blank(mask) ? "*.*" : mask;
    if (m.back() == '\\' || (m.size() == 2 && m[1] == ':'))
        m += "*.*";
    std::string folder = folder_part(m);
    std::string a = upper(attr);
    bool hidden = a.find('H') != std::string::npos, system = a.find('S') != std::string::npos;
    bool dirs = dirs_only || a.find('D') != std::string::npos;

    std::vector<DirEntry> rows;
    WIN32_FIND_DATAA fd;
    HANDLE first = FindFirstFileA(m.c_str(), &fd);
    Find f(first == INVALID_HANDLE_VALUE ? nullptr : first);
    if (f) {
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..")
                continue;
            DWORD at = fd.dwFileAttributes;
            bool is_dir = at & FILE_ATTRIBUTE_DIRECTORY;
            if ((is_dir && !dirs) || (dirs_only && !is_dir) || ((at & FILE_ATTRIBUTE_HIDDEN) && !hidden) ||
                ((at & FILE_ATTRIBUTE_SYSTEM) && !system))
                continue;
            DirEntry e;
            e.name = full_path ? folder + name : name;
            e.size = (std::uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
            FILETIME local;
            SYSTEMTIME st{};
            FileTimeToLocalFileTime(&fd.ftLastWriteTime, &local);
            FileTimeToSystemTime(&local, &st);
            e.date = {st.wYear, st.wMonth, st.wDay};
            char t[16];
            std::snprintf(t, sizeof t, "%02u:%02u:%02u", unsigned(st.wHour), unsigned(st.wMinute),
                          unsigned(st.wSecond));
            e.time = t;
            e.attr = attr_letters(at);
            rows.push_back(std::move(e));
        } while (FindNextFileA(f, &fd));
    }
    if ((dirs_only || full_path) && !folder.empty())
        SetCurrentDirectoryA(folder.c_str());
    return rows;
}

} // namespace rt
