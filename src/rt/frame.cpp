#include "rt/frame.hpp"

namespace rt {

namespace {
Frame *g_top = nullptr;
const char *base_name(const char *path) {
    const char *b = path;
    for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            b = p + 1;
    return b;
}
} // namespace

Frame::Frame(const char *routine, std::source_location loc)
    : name(routine), file(base_name(loc.file_name())), line(loc.line()), prev(g_top) {
    g_top = this;
}

Frame::~Frame() { g_top = prev; }

Frame *top_frame() { return g_top; }

} // namespace rt
