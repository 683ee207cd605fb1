#include "rt/file.hpp"

#include <windows.h>

#include <cstdio>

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
    auto append = [&](char c) {
        if (++n > max_line_)
            return false;
        if (out)
            *out += c;
        return true;
    };
    for (;;) {
        if (pos_ == len_ && !fill()) {
            done_ = true;
            if (cr && !append('\r'))
                break;
            return any ? line : end;
        }
        char c = buf_[pos_++];
        any = true;
        if (cr) {
            if (c == '\n')
                return line;
            cr = false;
            if (!append('\r'))
                break;
        }
        if (c == '\r')
            cr = true;
        else if (!append(c))
            break;
    }
    done_ = true;
    if (out)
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

// The folder a file name lies in, as GetTempFileNameA takes it.
std::string folder_of(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    if (slash != std::string::npos)
        return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
    if (path.size() >= 2 && path[1] == ':')
        return path.substr(0, 2) + "."; // the current folder of that drive
    return ".";
}

// The new file until it has been put in place: deleted when it is left behind.
class Beside {
public:
    explicit Beside(const std::string &path) {
        char name[MAX_PATH];
        if (GetTempFileNameA(folder_of(path).c_str(), "tvx", 0, name))
            name_ = name;
    }
    ~Beside() {
        if (!name_.empty())
            DeleteFileA(name_.c_str());
    }
    Beside(const Beside &) = delete;
    Beside &operator=(const Beside &) = delete;
    const std::string &name() const { return name_; }
    void placed() { name_.clear(); }

private:
    std::string name_;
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

} // namespace

bool replace_whole_file(const std::string &path, std::string_view text) {
    Beside tmp(path);
    if (tmp.name().empty())
        return false;
    HANDLE h = CreateFileA(tmp.name().c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const char eof = 0x1A;
    bool ok = write_all(h, text.data(), text.size()) && write_all(h, &eof, 1);
    ok = CloseHandle(h) && ok;
    if (!ok || !MoveFileExA(tmp.name().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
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
