#include "core/settings.hpp"
#include "core/tovix.hpp"
#include "core/tovix_engine.hpp"
#include "kit/caption_list.hpp"
#include "kit/files.hpp"
#include "kit/tasks.hpp"
#include "rt/args.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace {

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
    if (!lAuto)
        return; // the interactive prompt is not part of this build yet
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
    engine::kill_passes(cSearchText, ops);
}

void LISTALL(bool lAuto) {
    RT_FRAME("LISTALL");
    if (!lAuto)
        return; // the interactive prompt is not part of this build yet
    std::string cCaptions = engine::list_text(kit::GETTASKS(), cSearchText);
    if (rt::is_blank(cCaptions))
        return;
    cListFile = FIXLISTFILE(cListFile);
    rt::write_whole_file(cListFile, cCaptions);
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
