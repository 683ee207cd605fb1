#include "core/fwmsg.hpp"
#include "core/settings.hpp"
#include "core/tovix.hpp"
#include "core/tovix_engine.hpp"
#include "kit/caption_list.hpp"
#include "kit/files.hpp"
#include "kit/filetype.hpp"
#include "kit/getfile.hpp"
#include "kit/shell.hpp"
#include "kit/msgbox.hpp"
#include "kit/tasks.hpp"
#include "rt/args.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"
#include "rt/file.hpp"

namespace {

const char *const prompt_label = "Part of the window caption (case sensitive)";

// The prompt's field is as wide as the text: pad it so at least 100 characters can be typed.
void pad_search_text() {
    cSearchText = rt::pad_right(cSearchText, 100);
}

// A pass needs the caption list only down to its first match: a caption left out of the list
// is the beginning of an earlier one, which then matches first.
std::optional<std::string> first_matching_caption(const std::string &text) {
    std::optional<std::string> hit;
    kit::for_each_top_window([&](HWND, const std::string &caption) {
        if (caption.find(text) == std::string::npos)
            return true;
        hit = caption;
        return false;
    });
    return hit;
}

} // namespace

void KILLAPP(bool lAuto) {
    RT_FRAME("KILLAPP");
    bool lGo = true;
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
    ops.first_match = first_matching_caption;
    ops.find = [](const std::string &c) {
        return reinterpret_cast<std::uintptr_t>(kit::FINDWINDOW(nullptr, c));
    };
    ops.send = [](std::uintptr_t h) {
        kit::SENDMESSAGE(reinterpret_cast<HWND>(h), WM_CLOSE, 0, 0, settings::close_timeout_ms);
    };
    std::string cKilled = engine::kill_passes(cSearchText, ops);
    if (!cKilled.empty() && !lAuto)
        kit::MSGINFO("Killed Windows:" + cKilled);
}

void LISTALL(bool lAuto) {
    RT_FRAME("LISTALL");
    if (!lAuto) {
        pad_search_text();
        // Cancel goes on like Ok, with the text as it stood before the prompt.
        kit::MSGGET("List Windows", prompt_label, cSearchText, "Tovix");
        cSearchText = rt::trim(cSearchText);
    }
    std::string cCaptions = engine::list_text(kit::GETTASKS(), cSearchText);
    if (rt::is_blank(cCaptions)) {
        if (!lAuto)
            kit::MSGALERT("Found no window title containing '" + cSearchText + "'", LOADMESS(8));
        return;
    }
    cListFile = FIXLISTFILE(cListFile);
    if (lAuto) {
        rt::write_whole_file(cListFile, cCaptions);
        return;
    }
    std::string cFile = kit::CGETFILE("Text File (txt)|*.txt|", "Export Windows Titles to File...", 0, "",
                                      true, true, 0, cListFile);
    if (cFile.empty())
        return;
    cListFile = FIXLISTFILE(cFile);
    rt::write_whole_file(cListFile, cCaptions);
    // Opened even when it could not be written: the associated program then says so. A name of a
    // type that would run (list.bat) is not opened: the captions written into it come from other
    // programs' windows.
    if (!kit::is_dangerous_type(cListFile))
        kit::SHELLEXECUTE(nullptr, "", cListFile, "", "", SW_SHOWNORMAL);
}

std::string FIXLISTFILE(const std::string &cFile) {
    std::string f = rt::is_blank(cFile) ? CAMBIAEXT(rt::arg(0), "txt") : cFile;
    if (kit::CFILEEXT(f).empty())
        f += ".txt";
    return f;
}

std::string CAMBIAEXT(const std::string &cFile, const std::string &cExt) {
    size_t dot = cFile.rfind('.');
    return (dot == std::string::npos ? cFile + "." : cFile.substr(0, dot + 1)) + cExt;
}
