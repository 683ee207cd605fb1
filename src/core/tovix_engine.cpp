#include "core/tovix_engine.hpp"

#include "rt/text.hpp"

namespace engine {

std::string kill_line(std::uintptr_t h, const std::string &caption) {
    return "\r\n" + rt::pad_left(std::to_string(h), 10) + ": " + caption;
}

// Each pass closes the first matching window of a fresh list. A window that stays keeps being
// the first match; after the first request and max_extra_tries more, the whole run ends.
std::string kill_passes(const std::string &text, const KillOps &ops) {
    int tries = 0;
    std::uintptr_t prev = 0;
    std::string killed;
    for (;;) {
        auto caption = ops.first_match(text);
        if (!caption || tries == max_extra_tries)
            break;
        ++tries;
        std::uintptr_t found = ops.find(*caption);
        if (found)
            ops.send(found);
        if (found != prev) {
            killed += kill_line(found, *caption);
            tries = 0;
        }
        prev = found;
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
