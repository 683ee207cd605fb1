// The closing engine's routines over the real windows, and the list file.
#include "core/tovix_kill.hpp"

#include <algorithm>
#include <unordered_set>

#include "core/fwmsg.hpp"
#include "core/settings.hpp"
#include "core/tovix_base.hpp"
#include "core/tovix_engine.hpp"
#include "kit/sys/files.hpp"
#include "kit/sys/filetype.hpp"
#include "kit/sys/shell.hpp"
#include "kit/ui/getfile.hpp"
#include "kit/ui/msgbox.hpp"
#include "kit/ui/tasks.hpp"
#include "rt/args.hpp"
#include "rt/classes.hpp"
#include "rt/exit.hpp"
#include "rt/file.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"
#include "rt/wide.hpp"

std::wstring cListFile;
std::wstring cSearchText;
static const rt::StaticsNote module_statics(cListFile, cSearchText);

namespace {

const char *const prompt_label = "Part of the window caption (case sensitive)";

// The prompt's field is as wide as the text: pad it so at least 100 characters can be typed.
void pad_search_text() { cSearchText = rt::pad_right(cSearchText, 100); }

std::string shown_caption(const std::wstring &caption) { return rt::ansi_of(caption); }

const wchar_t *const report_title = L"Killed Windows:";

// A report that the box cannot show inside the work area puts each window on one row, its caption
// ended with "..." where the row would be wrapped or leave the screen, and names as many windows
// as the rows left have room for, then the count of the others. The box wraps its text at a width
// of its own (under Wine far narrower than the screen), so every choice is measured on a trial
// box laid out as the real one will be.
std::wstring fitted_report(const std::vector<engine::KillLine> &lines) {
    const std::wstring whole = report_title + engine::report_head(lines, lines.size());
    const auto as_is = kit::info_box_layout(whole);
    if (!as_is || as_is->inside())
        return whole;
    // A row of short words fills the box up to its wrap width, less one word at most.
    const long work_w = as_is->work.right - as_is->work.left, work_h = as_is->work.bottom - as_is->work.top;
    std::wstring words;
    for (long i = 0; i < work_w; ++i)
        words += L"x ";
    const auto probe = kit::info_box_layout(report_title + (L"\r\n" + words));
    if (!probe)
        return whole;
    const long frame_w = (probe->box.right - probe->box.left) - probe->field.cx;
    const long frame_h = (probe->box.bottom - probe->box.top) - probe->field.cy;
    const long row_w = std::min(probe->field.cx, work_w - frame_w);
    std::vector<engine::KillLine> rows;
    for (const auto &l : lines) {
        std::wstring lead = engine::kill_line(l.h, std::wstring()).substr(2);
        rows.push_back({l.h, kit::ellipsized(probe->font, lead, engine::one_row(l.caption), row_w)});
    }
    // The title row, the windows' rows and the row of the count.
    const long room = (work_h - frame_h) / kit::row_height(probe->font);
    size_t shown = long(lines.size()) + 1 <= room ? lines.size() : size_t(std::max(0L, room - 2));
    auto fits = [&](size_t n) {
        const auto m = kit::info_box_layout(report_title + engine::report_head(rows, n));
        return !m || m->inside();
    };
    if (!fits(shown) && shown > 0) {
        size_t lo = 0, hi = shown - 1;
        while (lo < hi) {
            size_t mid = (lo + hi + 1) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        shown = lo;
    }
    return report_title + engine::report_head(rows, shown);
}

// A list file that could not be written ends a command-line run with this code.
constexpr int list_not_written = 2;

engine::Sent close_request(std::uintptr_t h) {
    switch (kit::SENDMESSAGE(reinterpret_cast<HWND>(h), WM_CLOSE, 0, 0, settings::close_timeout_ms)) {
    case kit::SendOutcome::answered: return engine::Sent::answered;
    case kit::SendOutcome::unanswered: return engine::Sent::unanswered;
    default: return engine::Sent::no_window;
    }
}

std::vector<std::uintptr_t> window_snapshot() {
    std::vector<std::uintptr_t> hs;
    for (HWND h : kit::top_windows())
        hs.push_back(reinterpret_cast<std::uintptr_t>(h));
    return hs;
}

} // namespace

void KILLAPP(bool lAuto, rt::Site rt_site) {
    RT_FRAME("KILLAPP", lAuto);
    bool lGo = true;
    std::string cKilled;
    RT_LOCALS(cSearchText, lGo, cKilled);
    if (!lAuto) {
        pad_search_text();
        lGo = kit::MSGGET("Kill Windows", prompt_label, cSearchText, "Tovix");
    }
    if (!lGo)
        return;
    cSearchText = rt::trim(cSearchText);
    if (rt::is_blank(cSearchText))
        return;
    engine::KillOps ops;
    ops.snapshot = window_snapshot;
    ops.caption = [](std::uintptr_t h) { return kit::live_caption_w(reinterpret_cast<HWND>(h)); };
    ops.shown = shown_caption;
    // Known once: only windows of the first snapshot are asked, and the program's own among them
    // were all there when it was taken.
    std::unordered_set<std::uintptr_t> own;
    for (HWND h : kit::own_top_windows())
        own.insert(reinterpret_cast<std::uintptr_t>(h));
    ops.ours = [&own](std::uintptr_t h) { return own.count(h) > 0; };
    ops.send = close_request;
    std::vector<engine::KillLine> lines;
    cKilled = engine::kill_passes(cSearchText, ops, &lines);
    if (!cKilled.empty() && !lAuto)
        kit::MSGINFO(fitted_report(lines));
}

void LISTALL(bool lAuto, rt::Site rt_site) {
    RT_FRAME("LISTALL", lAuto);
    std::string cCaptions;
    std::wstring cFile;
    RT_LOCALS(cSearchText, cCaptions, cFile);
    if (!lAuto) {
        pad_search_text();
        // Cancel goes on like Ok, with the text as it stood before the prompt.
        kit::MSGGET("List Windows", prompt_label, cSearchText, "Tovix");
        cSearchText = rt::trim(cSearchText);
    }
    cCaptions = engine::list_text(kit::wide_tasks(), cSearchText, shown_caption);
    if (rt::is_blank(cCaptions)) {
        if (!lAuto)
            kit::MSGALERT(L"Found no window title containing '" + cSearchText + L"'", LOADMESS(8));
        return;
    }
    cListFile = FIXLISTFILE(cListFile);
    if (lAuto) {
        // Nothing is shown on the command line: the exit code is the only word of a failure.
        if (!rt::replace_whole_file(cListFile, cCaptions))
            rt::set_exit_code(list_not_written);
        return;
    }
    cFile = kit::CGETFILE("Text File (txt)|*.txt|", "Export Windows Titles to File...", 0, "", true, true, 0,
                          cListFile);
    if (cFile.empty())
        return;
    cListFile = FIXLISTFILE(cFile);
    // A file that could not be written is not opened: an earlier file of that name, left as it
    // was, would pass for the new list. Only a type shown as plain text is opened: the captions
    // written into it come from other programs' windows, and a page or a script made of them
    // (list.htm, list.bat) would run their markup or code.
    if (rt::replace_whole_file(cListFile, cCaptions) && kit::opens_as_plain_text(cListFile))
        kit::SHELLEXECUTE(nullptr, "", cListFile, "", "", SW_SHOWNORMAL);
}

std::wstring FIXLISTFILE(const std::wstring &cFile, rt::Site rt_site) {
    RT_FRAME("FIXLISTFILE", cFile);
    std::wstring f = rt::is_blank(cFile) ? CAMBIAEXT(rt::warg(0), L"txt") : cFile;
    if (kit::CFILEEXT(std::wstring_view(f)).empty())
        f += L".txt";
    return f;
}
