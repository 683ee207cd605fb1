/*
 * Keeps the call chain as a linked list of stack-allocated Frame objects joined through prev, with
 * g_top at the innermost. Each Frame makes itself the top when constructed and restores prev when
 * destroyed, but only while it is still the top. call_chain reads the registered variables only
 * when it is called, masking the secret ones.
 */
#include "rt/frame.hpp"

#include <cstring>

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

// A call site only says something about the frame whose source it lies in (a call from an
// unframed helper in another file leaves the frame's line where it was).
void set_line(Frame *f, std::source_location loc) {
    // The pointer comparison is a quick path; strcmp catches equal file names held in different
    // strings.
    if (f && (f->path == loc.file_name() || std::strcmp(f->path, loc.file_name()) == 0))
        f->line = loc.line();
}
} // namespace

// Removes the count_ entries this scope pushed, which holds only while scopes end in reverse order
// of creation.
VarScope::~VarScope() { frame_->vars.resize(frame_->vars.size() - count_); }

Frame::Frame(const char *routine, std::source_location here)
    : name(routine), file(base_name(here.file_name())), path(here.file_name()), line(here.line()),
      prev(g_top) {
    g_top = this;
}

Frame::Frame(const char *routine, std::source_location here, std::source_location called_at)
    : Frame(routine, here) {
    set_line(prev, called_at);
}

Frame::~Frame() {
    if (g_top == this)
        g_top = prev;
}

Frame *top_frame() { return g_top; }

Frame &innermost() {
    // A detached frame, so code outside every routine still has a frame to register variables
    // into.
    static Frame spare{Frame::Detached{}};
    return g_top ? *g_top : spare;
}

void note_line(std::source_location loc) { set_line(g_top, loc); }

void note_caller_line(std::source_location loc) {
    if (g_top)
        set_line(g_top->prev, loc);
}

std::vector<FrameInfo> call_chain() {
    std::vector<FrameInfo> chain;
    for (Frame *f = g_top; f; f = f->prev) {
        FrameInfo info{f->name, f->file, f->line, {}, {}};
        for (const VarRef &v : f->vars) {
            Value val = v.read(v.ptr);
            if (v.secret)
                val = Value::masked(val.type());
            (v.param ? info.params : info.locals).push_back(std::move(val));
        }
        chain.push_back(std::move(info));
    }
    return chain;
}

std::string proc_name(unsigned depth) {
    Frame *f = g_top;
    for (unsigned i = 0; f && i < depth; ++i)
        f = f->prev;
    return f ? f->name : "";
}

} // namespace rt
