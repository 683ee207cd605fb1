#include "kit/ui/msgbox.hpp"

#include <windows.h>

#include "kit/ui/dialog.hpp"

namespace kit {

void MSGINFO(const std::string &text, const std::string &title, rt::Site rt_site) {
    RT_FRAME("MSGINFO", text, title);
    RT_CALL(MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION));
}

void MSGSTOP(const std::string &text, const std::string &title, rt::Site rt_site) {
    RT_FRAME("MSGSTOP", text, title);
    RT_CALL(MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP));
}

void MSGALERT(const std::string &text, const std::string &title, rt::Site rt_site) {
    RT_FRAME("MSGALERT", text, title);
    RT_CALL(MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING));
}

bool MSGGET(const std::string &title, const std::string &label, std::string &var,
            const std::string &bitmap_res, rt::Site rt_site) {
    RT_FRAME("MSGGET", title, label, var, bitmap_res);
    // Client area in pixels: picture and label on top, the field below, buttons bottom right.
    constexpr int client_w = 372, client_h = 112, margin = 14, text_left = 46;
    constexpr int btn_w = 80, btn_h = 25, btn_top = 76;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    RECT r{0, 0, client_w, client_h};
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
    TFont font = TFont::message_font();
    TDialog dlg(0, 0, r.right - r.left, r.bottom - r.top, title, style, nullptr, font.hFont);
    TBitmap::New(dlg, margin, margin, bitmap_res, 20, 20, true);
    TSay::New(dlg, margin + 3, text_left, label, client_w - text_left - margin, 16);
    TGet &get = TGet::New(dlg, 40, text_left, var, client_w - text_left - margin, 23);
    std::string edited;
    TButton::New(
        dlg, btn_top, client_w - margin - 2 * btn_w - 8, "&Ok", btn_w, btn_h, nullptr,
        [&] {
            edited = get.value();
            dlg.End(IDOK);
        },
        true, IDOK);
    TButton::New(dlg, btn_top, client_w - margin - btn_w, "&Cancel", btn_w, btn_h, nullptr, nullptr, false,
                 IDCANCEL);
    if (dlg.Activate(true) != IDOK)
        return false;
    var = edited;
    return true;
}

} // namespace kit
