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
    // A window's caption as it holds it; nothing once it has been destroyed.
    std::function<std::optional<std::wstring>(std::uintptr_t h)> caption;
    // The caption as the call chain shows it (in the code page).
    std::function<std::string(const std::wstring &caption)> shown;
    // A window of the program itself: never asked to close.
    std::function<bool(std::uintptr_t h)> ours;
    // The synchronous close request.
    std::function<Sent(std::uintptr_t h)> send;
};

// A window the report names: its handle and its caption as it held it.
struct KillLine {
    std::uintptr_t h = 0;
    std::wstring caption;
};

// Runs the kill passes for a non-empty text; returns the report lines (each CR LF, handle and
// caption as shown()), and the same lines with the captions as the windows held them when lines
// is given.
std::string kill_passes(const std::wstring &text, const KillOps &ops, std::vector<KillLine> *lines = nullptr);
// One report line: CR LF, the handle right-aligned in 10 characters, ": " and the caption.
std::string kill_line(std::uintptr_t h, const std::string &caption);
std::wstring kill_line(std::uintptr_t h, const std::wstring &caption);
// The report of the first shown lines, then a line "... and N more" for the lines left out.
std::wstring report_head(const std::vector<KillLine> &lines, size_t shown);
// The caption on one row: each control character (CR, LF, TAB, ...) becomes a blank.
std::wstring one_row(const std::wstring &caption);
// The list file's text: each caption that contains text (all when text is blank), in the code
// page as shown(), and CR LF. CR, LF and the end-of-file byte 0x1A inside a caption become blanks,
// so that each caption stays one line and the file is read to its end.
std::string list_text(const std::vector<std::wstring> &captions, const std::wstring &text,
                      const std::function<std::string(const std::wstring &)> &shown);

} // namespace engine
