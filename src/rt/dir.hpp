// The runtime's files and folders: existence, erase, the directory listing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rt/date.hpp"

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

// The entries matching mask ("*.*" when blank, a folder ending in "\" lists all of it). Plain
// files always; hidden, system and folder entries only when attr holds "H", "S" or "D"; only
// folders when dirs_only. "." and ".." are left out. When dirs_only or full_path is set, the
// current drive and folder become those of the mask; with full_path every name carries the
// mask's folder part.
std::vector<DirEntry> directory(const std::string &mask, const std::string &attr = "", bool dirs_only = false,
                                bool full_path = false);

} // namespace rt
