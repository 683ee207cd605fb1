#include "core/tovix_engine.hpp"

#include <unordered_map>

#include "rt/text.hpp"

namespace engine {

std::string kill_line(std::uintptr_t h, const std::string &caption) {
    return "\r\n" + rt::pad_left(std::to_string(h), 10) + ": " + caption;
}

namespace {

// What the run knows of a window of its first snapshot. Windows made later (a box a target opens
// to ask its user, a window that makes itself again when closed) are not in the table: they are
// never asked, so no prompt is answered for the user and no window can keep the run going.
struct Known {
    bool passed = false; // its caption did not match: not read again in this run
    int requests = 0;
};

} // namespace

// Each pass asks the first matching window of a fresh snapshot. A pass goes on from the windows
// passed over before, so its cost does not grow with the non-matching windows above; the first
// match stays the first in Z order among the windows not yet passed over.
// A run ends when nothing matches, when a window has stayed through its first request and
// max_extra_tries more (counted per window, however the Z order moves), or when a request is
// not answered: each window of the first snapshot gets at most 21 requests and one time-out
// ends the run.
std::string kill_passes(const std::string &text, const KillOps &ops) {
    std::vector<std::uintptr_t> snap = ops.snapshot();
    std::unordered_map<std::uintptr_t, Known> known;
    known.reserve(snap.size());
    for (auto h : snap)
        known.emplace(h, Known{});
    std::uintptr_t prev = 0;
    std::string killed;
    for (;;) {
        std::uintptr_t found = 0;
        Known *k = nullptr;
        std::string caption;
        for (auto h : snap) {
            auto it = known.find(h);
            if (it == known.end() || it->second.passed)
                continue;
            auto c = ops.caption(h);
            if (!c || c->find(text) == std::string::npos) {
                it->second.passed = true;
                continue;
            }
            found = h;
            k = &it->second;
            caption = std::move(*c);
            break;
        }
        if (!k || k->requests == 1 + max_extra_tries)
            break;
        Sent s = ops.send(found);
        if (s == Sent::no_window) {
            k->passed = true;
        } else {
            ++k->requests;
            // One line per change of handle, as the passes go.
            if (found != prev)
                killed += kill_line(found, caption);
            prev = found;
            if (s == Sent::unanswered)
                break;
        }
        snap = ops.snapshot();
    }
    return killed;
}

std::string list_text(const std::vector<std::string> &captions, const std::string &text) {
    std::string out;
    for (const auto &c : captions)
        if (rt::is_blank(text) || c.find(text) != std::string::npos) {
            out += c;
            out += "\r\n";
        }
    return out;
}

} // namespace engine
