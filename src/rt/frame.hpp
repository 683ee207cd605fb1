// The call chain: one frame per program routine, innermost last.
#pragma once
#include <source_location>

namespace rt {

struct Frame {
    const char *name; // as the error log shows it: "KILLAPP", "TSMTP:SENDMAIL"
    const char *file;
    unsigned line;
    Frame *prev;
    Frame(const char *routine, std::source_location loc = std::source_location::current());
    ~Frame();
    Frame(const Frame &) = delete;
    Frame &operator=(const Frame &) = delete;
};

// Innermost frame, nullptr outside every routine.
Frame *top_frame();

} // namespace rt

#define RT_FRAME(name) ::rt::Frame rt_frame_(name)
