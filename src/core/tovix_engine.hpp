// The decisions of the closing engine, over values: no window code inside.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

constexpr int max_extra_tries = 20; // requests to one window after the first

enum class Sent {
    answered,   // the window handled the close request (it may still be there)
    unanswered, // hung, or still busy with it when the time-out ran out
    no_window   // gone before it could be asked: nothing was sent
};

struct KillOps {
    // A fresh snapshot of the top-level windows, Z order from the top.
    std::function<std::vector<std::uintptr_t>()> snapshot;
    // A window's caption; nothing once it has been destroyed.
    std::function<std::optional<std::string>(std::uintptr_t h)> caption;
    // The synchronous close request.
    std::function<Sent(std::uintptr_t h)> send;
};

// Runs the kill passes for a non-empty text; returns the report lines (each CR LF, handle and caption).
std::string kill_passes(const std::string &text, const KillOps &ops);
// One report line: CR LF, the handle right-aligned in 10 characters, ": " and the caption.
std::string kill_line(std::uintptr_t h, const std::string &caption);
// The list file's text: each caption that contains text (all when text is blank) and CR LF.
std::string list_text(const std::vector<std::string> &captions, const std::string &text);

} // namespace engine
