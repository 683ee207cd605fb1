// The decisions of the closing engine, over values: no window code inside.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

constexpr int max_extra_tries = 20; // requests to one window after the first

struct KillOps {
    // The first caption of a fresh caption list that contains the text.
    std::function<std::optional<std::string>(const std::string &text)> first_match;
    // The window with that caption (system comparison), 0 when none.
    std::function<std::uintptr_t(const std::string &caption)> find;
    // The close request; nothing is sent for handle 0.
    std::function<void(std::uintptr_t h)> send;
};

// Runs the kill passes for a non-empty text; returns the report lines (each CR LF, handle and caption).
std::string kill_passes(const std::string &text, const KillOps &ops);
// One report line: CR LF, the handle right-aligned in 10 characters, ": " and the caption.
std::string kill_line(std::uintptr_t h, const std::string &caption);
// The list file's text: each caption that contains text (all when text is blank) and CR LF.
std::string list_text(const std::vector<std::string> &captions, const std::string &text);

} // namespace engine
