#include "kit/ui/msgbox.hpp"

#include <windows.h>
#include <algorithm>
#include <type_traits>

#include "kit/ui/dialog.hpp"
#include "rt/wide.hpp"

namespace kit {

void MSGINFO(const std::string &text, const std::string &title, rt::Site rt_site) {
    RT_FRAME("MSGINFO", text, title);
    RT_CALL(MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION));
}

// Estimated from the message font as the box lays its text out: a line wider than half the work
// area may be wrapped, and the caption bar, the frame, the margins and the button row take up to
// eight lines' height besides.
bool fits_info_box(const std::string &text) {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const TFont font = TFont::message_font();
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.hFont);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const long line_h = std::max(1L, long(tm.tmHeight + tm.tmExternalLeading));
    const long wrap_w = std::max(1L, long(work.right - work.left) / 2);
    long rows = 0;
    for (size_t b = 0; b <= text.size();) {
        size_t e = text.find_first_of("\r\n", b);
        if (e == std::string::npos)
            e = text.size();
        SIZE sz{};
        if (e > b)
            GetTextExtentPoint32A(dc, text.data() + b, int(e - b), &sz);
        rows += std::max(1L, (long(sz.cx) + wrap_w - 1) / wrap_w);
        b = e + (text.compare(e, 2, "\r\n") == 0 ? 2 : 1);
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    const long chrome = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME) + 8 * line_h;
    return rows * line_h + chrome <= long(work.bottom - work.top);
}

void MSGSTOP(const std::string &text, const std::string &title, rt::Site rt_site) {
    RT_FRAME("MSGSTOP", text, title);
    RT_CALL(MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP));
}

void MSGALERT(const std::string &text, const std::string &title, rt::Site rt_site) {
    RT_FRAME("MSGALERT", text, title);
    RT_CALL(MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING));
}

namespace {

template <class S>
bool prompt(const std::string &title, const std::string &label, S &var, const std::string &bitmap_res) {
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
    S edited;
    TButton::New(
        dlg, btn_top, client_w - margin - 2 * btn_w - 8, "&Ok", btn_w, btn_h, nullptr,
        [&] {
            if constexpr (std::is_same_v<S, std::wstring>)
                edited = get.wide_value();
            else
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

} // namespace

bool MSGGET(const std::string &title, const std::string &label, std::string &var,
            const std::string &bitmap_res, rt::Site rt_site) {
    RT_FRAME("MSGGET", title, label, var, bitmap_res);
    return prompt(title, label, var, bitmap_res);
}

bool MSGGET(const std::string &title, const std::string &label, std::wstring &var,
            const std::string &bitmap_res, rt::Site rt_site) {
    const std::string cVar = rt::ansi_of(var);
    RT_FRAME("MSGGET", title, label, cVar, bitmap_res);
    return prompt(title, label, var, bitmap_res);
}

} // namespace kit
