/*
 * Takes paths apart by text rules alone, without touching the file system.
 */
#include "kit/files.hpp"

#include "rt/text.hpp"

namespace kit {

std::string CFILENAME(std::string_view path) {
    size_t bs = path.rfind('\\');
    // A trailing backslash falls through to the colon rule: "C:\dir\" gives "\dir\".
    if (bs != std::string_view::npos && bs + 1 < path.size())
        return std::string(path.substr(bs + 1));
    size_t colon = path.find(':');
    if (colon != std::string_view::npos)
        return std::string(path.substr(colon + 1));
    return std::string(path);
}

std::string CFILEEXT(std::string_view path) {
    std::string name = CFILENAME(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return "";
    return rt::trim(std::string_view(name).substr(dot + 1));
}

std::string CFILENOEXT(std::string_view path) {
    size_t cut = path.rfind('\\');
    if (cut == std::string_view::npos)
        cut = path.find(':');
    std::string name = rt::trim(rt::upper(cut == std::string_view::npos ? path : path.substr(cut + 1)));
    // With no dot, find gives npos and the whole name is kept: "C:\a\b.tar.gz" gives "B", and
    // "C:\dir\" gives "".
    return rt::trim(std::string_view(name).substr(0, name.find('.')));
}

std::string CFILENOPATH(std::string_view path) { return rt::upper(CFILENAME(path)); }

} // namespace kit
