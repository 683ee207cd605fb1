// The runtime's files and folders: existence, erase and the directory listing; the owner of a
// temporary file; whole files (and the whole-file write that replaces a file only once the new one
// is complete), a read-only file and a reader of its CR LF lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rt/date.hpp"
#include "rt/owned.hpp"

namespace rt {

// One row of the directory listing.
struct DirEntry {
    std::string name;
    std::uint64_t size = 0;
    Date date;        // of the last write, local time
    std::string time; // "hh:mm:ss"
    std::string attr; // letters of R, H, S, D, A that apply
};

bool file_exists(const std::string &path);
bool erase_file(const std::string &path);
bool erase_file(const std::wstring &path);

// A temporary file with one owner: erased when the owner goes, on every way out, unless it was
// released. An empty path holds nothing.
template <class S> class TempFileOf {
public:
    TempFileOf() = default;
    explicit TempFileOf(S path) : path_(std::move(path)) {}
    ~TempFileOf() { erase(); }
    TempFileOf(TempFileOf &&o) noexcept : path_(std::exchange(o.path_, {})) {}
    TempFileOf &operator=(TempFileOf &&o) noexcept {
        if (this != &o) {
            erase();
            path_ = std::exchange(o.path_, {});
        }
        return *this;
    }
    TempFileOf(const TempFileOf &) = delete;
    TempFileOf &operator=(const TempFileOf &) = delete;

    const S &path() const { return path_; }
    explicit operator bool() const { return !path_.empty(); }
    // Gives the file up: it stays where it is, and its path is returned.
    S release() { return std::exchange(path_, {}); }

private:
    void erase() {
        if (!path_.empty())
            erase_file(path_);
    }
    S path_;
};
using TempFile = TempFileOf<std::string>;

// The entries matching mask ("*.*" when blank, a folder ending in "\" lists all of it). Plain
// files always; hidden, system and folder entries only when attr holds "H", "S" or "D"; only
// folders when dirs_only. "." and ".." are left out. When dirs_only or full_path is set, the
// current drive and folder become those of the mask; with full_path every name carries the
// mask's folder part.
std::vector<DirEntry> directory(const std::string &mask, const std::string &attr = "", bool dirs_only = false,
                                bool full_path = false);

// Writes text then one byte 0x1A, replacing the file; false when it could not be written.
bool write_whole_file(const std::string &path, std::string_view text);
// Reads a whole file; false when it cannot be opened.
bool read_whole_file(const std::string &path, std::string &out);

// A file opened for reading only (others may go on reading, writing, replacing it); closed with
// its owner. A failed open leaves it closed, and reads then give nothing.
class InFile {
public:
    explicit InFile(const std::string &path);
    InFile(const InFile &) = delete;
    InFile &operator=(const InFile &) = delete;
    bool is_open() const { return h_.get() != nullptr; }
    // Up to n bytes into buf; 0 at the end of the file, on a read error and when closed.
    size_t read(char *buf, size_t n);
    // The system's code of the last read that failed; 0 while none has.
    unsigned long error() const { return error_; }

private:
    Handle h_;
    unsigned long error_ = 0;
};

// Splits a byte source into lines: only the pair CR LF ends a line (a lone CR or LF belongs to
// its line), and the last line may lack it. A line passed over may have any length and costs no
// memory; a line kept longer than max_line bytes ends the reading, so that no line costs more
// than max_line bytes of memory and no read goes on past it.
class LineReader {
public:
    using Source = std::function<size_t(char *, size_t)>; // like InFile::read
    enum Result { line, end, too_long };

    LineReader(Source src, size_t max_line, size_t chunk = 16384);
    // The next line, without its CR LF, into *out (nullptr passes over it). After the end, and
    // after too_long, every call gives end and an empty line.
    Result next(std::string *out);

private:
    bool fill();

    Source src_;
    size_t max_line_;
    std::vector<char> buf_;
    size_t pos_ = 0, len_ = 0;
    bool done_ = false;
};

// Writes text and one byte 0x1A into a new file in path's folder, then puts that file in path's
// place; the new file keeps the hidden and system marks of the one it replaces. False when the
// file could not be written; an earlier file of that name is then left as it was.
bool replace_whole_file(const std::wstring &path, std::string_view text);

} // namespace rt
