#include "core/tovix_engine.hpp"

#include <unordered_map>
#include <utility>

#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace engine {

std::string kill_line(std::uintptr_t h, const std::string &caption) {
    return "\r\n" + rt::pad_left(std::to_string(h), 10) + ": " + caption;
}

std::wstring kill_line(std::uintptr_t h, const std::wstring &caption) {
    const std::string lead = kill_line(h, std::string()); // digits and blanks only
    return std::wstring(lead.begin(), lead.end()) + caption;
}

namespace {

// What the run knows of a window of its first snapshot. Windows made later (a box a target opens
// to ask its user, a window that makes itself again when closed) are not in the table: they are
// never asked, so no prompt is answered for the user and no window can keep the run going.
struct Known {
    bool passed = false; // its caption did not match: not read again in this run
    int requests = 0;
    bool recheck = false; // a fresh snapshot was taken since it stayed: its place there is current
};

} // namespace

// The run takes one snapshot and walks it with a cursor: the windows above the cursor have been
// passed over or are gone, so a pass costs no more when many non-matching windows stand above the
// matches. Closing a window leaves the others in their order; only a window that stayed through
// its request and still matches may have moved in the Z order, and then a fresh snapshot is
// taken and walked from its top, so the first match stays the first in Z order among the windows
// not yet passed over.
// A run ends when nothing matches, when a window has stayed through its first request and
// max_extra_tries more (counted per window, however the Z order moves), or when a request is
// not answered: each window of the first snapshot gets at most 21 requests and one time-out
// ends the run.
std::string kill_passes(const std::wstring &text, const KillOps &ops, std::vector<KillLine> *lines) {
    std::vector<std::uintptr_t> snap = ops.snapshot();
    std::unordered_map<std::uintptr_t, Known> known;
    known.reserve(snap.size());
    for (auto h : snap)
        known.emplace(h, Known{});
    std::uintptr_t prev = 0;
    std::string killed;
    RT_CALLER_LOCALS(prev, killed); // KILLAPP's hPrev and cKilled
    size_t i = 0;
    while (i < snap.size()) {
        std::uintptr_t h = snap[i];
        auto it = known.find(h);
        if (it == known.end() || it->second.passed) {
            ++i;
            continue;
        }
        Known &k = it->second;
        auto c = ops.caption(h);
        // The program's own windows are passed over: closing its dialog or its main window
        // would end the run before it could report.
        if (!c || c->find(text) == std::wstring::npos || (ops.ours && ops.ours(h))) {
            k.passed = true;
            ++i;
            continue;
        }
        if (k.requests > 0) {
            // Asked before and still here with a matching caption: it may have moved.
            if (!std::exchange(k.recheck, false)) {
                snap = ops.snapshot();
                i = 0;
                k.recheck = true;
                continue;
            }
            if (k.requests == 1 + max_extra_tries)
                break;
        }
        std::string shown = ops.shown(*c);
        RT_CALLER_LOCALS(h, shown, k.requests); // hFound, the caption at nPos, nTries
        Sent s = ops.send(h);
        if (s == Sent::no_window) {
            k.passed = true;
            ++i;
            continue;
        }
        ++k.requests;
        // One line per change of handle, as the passes go.
        if (h != prev) {
            if (lines)
                lines->push_back({h, *c});
            killed += kill_line(h, shown);
        }
        prev = h;
        if (s == Sent::unanswered)
            break;
        // The cursor stays on it: the next reading tells whether it is gone.
    }
    return killed;
}

std::wstring report_head(const std::vector<KillLine> &lines, size_t shown) {
    std::wstring out;
    for (size_t i = 0; i < lines.size() && i < shown; ++i)
        out += kill_line(lines[i].h, lines[i].caption);
    if (shown < lines.size())
        out += L"\r\n... and " + std::to_wstring(lines.size() - shown) + L" more";
    return out;
}

std::wstring one_row(const std::wstring &caption) {
    std::wstring out = caption;
    for (wchar_t &c : out)
        if (c < L' ')
            c = L' ';
    return out;
}

std::string list_text(const std::vector<std::wstring> &captions, const std::wstring &text,
                      const std::function<std::string(const std::wstring &)> &shown) {
    std::string out;
    for (const auto &c : captions)
        if (rt::is_blank(text) || c.find(text) != std::wstring::npos) {
            for (char b : shown(c))
                out += b == '\r' || b == '\n' || b == '\x1A' ? ' ' : b;
            out += "\r\n";
        }
    return out;
}

} // namespace engine
