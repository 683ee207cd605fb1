// The call chain: one frame per program routine, innermost last.
//
// The one way to write a routine that the error log shows:
//
//   void KILLAPP(bool lAuto = false, RT_SITE);          // declaration: the caller's line comes along
//
//   void KILLAPP(bool lAuto, rt::Site rt_site) {        // definition
//       RT_FRAME("KILLAPP", lAuto);                     // frame and parameters
//       int nTries = 0;
//       std::string cPassword = ...;
//       RT_LOCALS(nTries, rt::secret(cPassword));       // the locals worth seeing, secrets masked
//
// RT_FRAME takes the caller's call site from the routine's rt_site parameter, so each depth of
// the chain shows the line of the call in progress; a routine without that parameter (an entry
// point, one the system calls) simply leaves its caller's line alone; a call into the system
// that calls back, or of a code block, is written RT_CALL(...). A raise moves the innermost
// frame's line to the raising line. Code blocks (callbacks) open RT_BLOCK("(b)MAIN"):
// the system calls them, so there is no caller's line to take.
#pragma once
#include <source_location>
#include <string>
#include <vector>

#include "rt/value.hpp"

namespace rt {

using Site = std::source_location;
// Stands for "no call site": what RT_FRAME finds in a routine without an rt_site parameter.
struct NoSite {};

// A typed reference to a parameter or local: read only when the chain is looked at.
struct VarRef {
    const void *ptr;
    Value (*read)(const void *);
    bool param;
    bool secret;
};

template <class T> struct SecretRef { const T &ref; };
// Marks a parameter or local whose value must never be shown (passwords): the error log shows
// a mask that keeps only its type letter.
template <class T> SecretRef<T> secret(const T &v) { return {v}; }

class Frame;

// Keeps registered variables for as long as they live: declared after them, it goes first.
class VarScope {
public:
    VarScope(Frame &f, size_t n) : frame_(&f), count_(n) {}
    ~VarScope();
    VarScope(const VarScope &) = delete;
    VarScope &operator=(const VarScope &) = delete;

private:
    Frame *frame_;
    size_t count_;
};

class Frame {
public:
    const char *name; // as the error log shows it: "KILLAPP", "TSMTP:SENDMAIL", "(b)MAIN"
    const char *file; // source file name without folders
    const char *path; // as the compiler gave it: call sites are matched against it
    unsigned line;    // current line
    Frame *prev;
    std::vector<VarRef> vars;

    explicit Frame(const char *routine, Site here = Site::current());
    // called_at is the caller's call site: it becomes the caller's current line.
    Frame(const char *routine, Site here, Site called_at);
    Frame(const char *routine, Site here, NoSite) : Frame(routine, here) {}
    ~Frame();
    struct Detached {};
    // A frame outside the chain.
    explicit Frame(Detached) : name(""), file(""), path(""), line(0), prev(nullptr) {}
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;

    template <class... A> VarScope params(const A &...a) { return add(true, a...); }
    template <class... A> VarScope locals(const A &...a) { return add(false, a...); }

private:
    template <class T> static Value read(const void *p) { return to_value(*static_cast<const T *>(p)); }
    template <class T> void push(bool param, const T &v) { vars.push_back({&v, &read<T>, param, false}); }
    template <class T> void push(bool param, const SecretRef<T> &s) {
        vars.push_back({&s.ref, &read<T>, param, true});
    }
    template <class... A> VarScope add([[maybe_unused]] bool param, const A &...a) {
        (push(param, a), ...);
        return VarScope(*this, sizeof...(A));
    }
};

// Innermost frame, nullptr outside every routine.
Frame *top_frame();
// The innermost frame, or a spare one outside every routine (whose variables nobody sees).
Frame &innermost();
// Sets the innermost frame's current line to loc when loc lies in that frame's file.
void note_line(Site loc);
// The same for the caller of the innermost frame: for a routine that learns its call site late.
void note_caller_line(Site loc);

// One depth of the chain as the error log reads it; secret values are already masked.
struct FrameInfo {
    std::string name;
    std::string file;
    unsigned line = 0;
    std::vector<Value> params;
    std::vector<Value> locals;
};

// The chain innermost first: element 0 is the innermost routine.
std::vector<FrameInfo> call_chain();
// The name of the routine depth levels up from the innermost one (0), "" when there is none.
std::string proc_name(unsigned depth);

// Routine names are checked as the program is compiled: "(b)" marks a code block and nothing else.
template <size_t N> consteval const char *routine_name(const char (&s)[N]) {
    if (N > 3 && s[0] == '(' && s[1] == 'b' && s[2] == ')')
        throw "a code block opens RT_BLOCK";
    return s;
}
template <size_t N> consteval const char *block_name(const char (&s)[N]) {
    if (!(N > 3 && s[0] == '(' && s[1] == 'b' && s[2] == ')'))
        throw "a code block's name begins with (b)";
    return s;
}

} // namespace rt

// What RT_FRAME finds when the routine has no rt_site parameter of its own.
inline constexpr ::rt::NoSite rt_site{};

#define RT_CAT2_(a, b) a##b
#define RT_CAT_(a, b) RT_CAT2_(a, b)
// The last parameter of every routine the program calls: the caller's call site.
#define RT_SITE ::rt::Site rt_site = ::rt::Site::current()
// Opens the routine's frame (taking the caller's line from rt_site) and registers its parameters.
#define RT_FRAME(name, ...)                                                                                  \
    ::rt::Frame rt_frame_(::rt::routine_name(name), ::rt::Site::current(), rt_site);                         \
    ::rt::VarScope rt_params_ = rt_frame_.params(__VA_ARGS__)
// A code block's frame: "(b)" and the routine that defines it.
#define RT_BLOCK(name, ...)                                                                                  \
    ::rt::Frame rt_frame_(::rt::block_name(name), ::rt::Site::current(), ::rt::NoSite{});                    \
    ::rt::VarScope rt_params_ = rt_frame_.params(__VA_ARGS__)
// Records the current line in the innermost frame (before code that may fault).
#define RT_LINE() ::rt::note_line(::rt::Site::current())
// A call that takes no call site (into the system, which calls back; a code block): the routine's
// line becomes the line of this call.
#define RT_CALL(...) (::rt::note_line(::rt::Site::current()), __VA_ARGS__)
#define RT_PARAMS(...) ::rt::VarScope RT_CAT_(rt_vars_, __LINE__) = rt_frame_.params(__VA_ARGS__)
#define RT_LOCALS(...) ::rt::VarScope RT_CAT_(rt_vars_, __LINE__) = rt_frame_.locals(__VA_ARGS__)
// In a helper that carries out steps of the routine that called it (pure logic kept apart from
// window code): registers that routine's locals in its frame.
#define RT_CALLER_LOCALS(...)                                                                                \
    ::rt::VarScope RT_CAT_(rt_vars_, __LINE__) = ::rt::innermost().locals(__VA_ARGS__)
