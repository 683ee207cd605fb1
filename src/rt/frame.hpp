// The call chain: one frame per program routine, innermost last.
//
//   void KILLAPP(bool lAuto, std::source_location at = std::source_location::current()) {
//       RT_FRAME_AT("KILLAPP", at);  // "at" sets the caller's current line to the call
//       RT_PARAMS(lAuto);
//       std::string cText = ...;
//       RT_LOCALS(cText, rt::secret(cPassword));
//
// RT_FRAME("NAME") works without a call-site argument; the caller's line then stays where the
// caller last recorded it. A raise sets the innermost frame's line to the raising line.
#pragma once
#include <source_location>
#include <string>
#include <vector>

#include "rt/value.hpp"

namespace rt {

// A typed reference to a parameter or local: read only when the chain is looked at.
struct VarRef {
    const void *ptr;
    Value (*read)(const void *);
    bool param;
    bool secret;
};

template <class T> struct SecretRef {
    const T &ref;
};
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
    unsigned line;    // current line
    Frame *prev;
    std::vector<VarRef> vars;

    explicit Frame(const char *routine, std::source_location here = std::source_location::current());
    // called_at is the caller's call site: it becomes the caller's current line.
    Frame(const char *routine, std::source_location here, std::source_location called_at);
    ~Frame();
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
    template <class... A> VarScope add(bool param, const A &...a) {
        (push(param, a), ...);
        return VarScope(*this, sizeof...(A));
    }
};

// Innermost frame, nullptr outside every routine.
Frame *top_frame();
// Sets the innermost frame's current line to loc when loc lies in that frame's file.
void note_line(std::source_location loc);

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

} // namespace rt

#define RT_CAT2_(a, b) a##b
#define RT_CAT_(a, b) RT_CAT2_(a, b)
#define RT_FRAME(name) ::rt::Frame rt_frame_(name)
#define RT_FRAME_AT(name, called_at) ::rt::Frame rt_frame_(name, ::std::source_location::current(), called_at)
// Records the current line in the innermost frame (before code that may fault).
#define RT_LINE() ::rt::note_line(::std::source_location::current())
#define RT_PARAMS(...) ::rt::VarScope RT_CAT_(rt_vars_, __LINE__) = rt_frame_.params(__VA_ARGS__)
#define RT_LOCALS(...) ::rt::VarScope RT_CAT_(rt_vars_, __LINE__) = rt_frame_.locals(__VA_ARGS__)
