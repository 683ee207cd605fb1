/*
 * Shows the standard message boxes, measures the system's information box, and asks for one line
 * of input. The wide forms convert the text to ANSI for the frame alone and pass the wide text to
 * the box. info_box_layout shows an information box under a thread hook, which reads the box's
 * layout and font at WM_INITDIALOG and ends it there. row_height and ellipsized then fit text to
 * such a font, and MSGGET runs prompt, a modal input dialog.
 */
#include "kit/ui/msgbox.hpp"

#include <windows.h>
#include <algorithm>
#include <type_traits>

#include "kit/ui/controls.hpp"
#include "kit/ui/dialog.hpp"
#include "rt/owned.hpp"
#include "rt/wide.hpp"

namespace kit {

void MSGINFO(const std::string &text, const std::string &title, rt::Site rt_site) {
    RT_FRAME("MSGINFO", text, title);
    RT_CALL(MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION));
}

void MSGINFO(const std::wstring &text, const std::string &title, rt::Site rt_site) {
    const std::string cText = rt::ansi_of(text);
    RT_FRAME("MSGINFO", cText, title);
    RT_CALL(
        MessageBoxW(GetActiveWindow(), text.c_str(), rt::wide_of(title).c_str(), MB_OK | MB_ICONINFORMATION));
}

void MSGSTOP(const std::string &text, const std::string &title, rt::Site rt_site) {
    RT_FRAME("MSGSTOP", text, title);
    RT_CALL(MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP));
}

void MSGALERT(const std::string &text, const std::string &title, rt::Site rt_site) {
    RT_FRAME("MSGALERT", text, title);
    RT_CALL(MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING));
}

void MSGALERT(const std::wstring &text, const std::string &title, rt::Site rt_site) {
    const std::string cText = rt::ansi_of(text);
    RT_FRAME("MSGALERT", cText, title);
    RT_CALL(MessageBoxW(GetActiveWindow(), text.c_str(), rt::wide_of(title).c_str(), MB_OK | MB_ICONWARNING));
}

namespace {

// The trial box in progress on this thread: the first box that finishes its set-up is read and
// ended there, so that it is destroyed before it is shown. Wine still shows a box ended so for
// a moment: it is moved off the screen first.
thread_local std::optional<BoxLayout> *trial = nullptr;

// A WH_CALLWNDPROCRET hook runs after the box's procedure has handled the message, so at
// WM_INITDIALOG the box has already laid itself out. The check on *trial lets only the first box
// on this thread be read.
LRESULT CALLBACK trial_hook(int code, WPARAM w, LPARAM l) {
    const auto *c = reinterpret_cast<const CWPRETSTRUCT *>(l);
    if (code == HC_ACTION && trial && !*trial && c->message == WM_INITDIALOG) {
        BoxLayout m;
        GetWindowRect(c->hwnd, &m.box);
        HWND field = GetDlgItem(c->hwnd, 0xFFFF);
        RECT f{};
        GetWindowRect(field, &f);
        m.field = {f.right - f.left, f.bottom - f.top};
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        GetMonitorInfoW(MonitorFromWindow(c->hwnd, MONITOR_DEFAULTTONEAREST), &mi);
        m.work = mi.rcWork;
        // The box's font goes with it: its description is kept.
        HGDIOBJ font = HGDIOBJ(SendMessageW(field, WM_GETFONT, 0, 0));
        // When the field reports no font, the description of DEFAULT_GUI_FONT is kept instead.
        GetObjectW(font ? font : GetStockObject(DEFAULT_GUI_FONT), sizeof m.font, &m.font);
        *trial = m;
        EndDialog(c->hwnd, IDOK);
        // The box goes up and to the left of the whole desktop by twice its size plus 100: a
        // 300-pixel-wide box on a desktop starting at 0 goes to x = -700.
        SetWindowPos(c->hwnd, nullptr,
                     GetSystemMetrics(SM_XVIRTUALSCREEN) - 2 * (m.box.right - m.box.left) - 100,
                     GetSystemMetrics(SM_YVIRTUALSCREEN) - 2 * (m.box.bottom - m.box.top) - 100, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return CallNextHookEx(nullptr, code, w, l);
}

void unhook(HHOOK h) { UnhookWindowsHookEx(h); }

// The screen's device context with a font of the description selected.
class FontDC {
public:
    explicit FontDC(const LOGFONTW &lf) : dc_(GetDC(nullptr)), font_(CreateFontIndirectW(&lf)) {
        // When the font cannot be created, the stock GUI font is selected instead, so measuring
        // still works.
        old_ = SelectObject(dc_, font_ ? HGDIOBJ(font_) : GetStockObject(DEFAULT_GUI_FONT));
    }
    ~FontDC() {
        // The old object goes back before the font is deleted, since a font still selected into a
        // DC must not be deleted.
        SelectObject(dc_, old_);
        if (font_)
            DeleteObject(font_);
        ReleaseDC(nullptr, dc_);
    }
    FontDC(const FontDC &) = delete;
    FontDC &operator=(const FontDC &) = delete;
    HDC dc() const { return dc_; }
    long width(const std::wstring &s) const {
        SIZE sz{};
        GetTextExtentPoint32W(dc_, s.c_str(), int(s.size()), &sz);
        return sz.cx;
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ old_;
};

// Tells whether cutting the string before position at would split a character, that is at the
// second half of a surrogate pair or at a combining mark. The start and the end are never inside a
// character.
bool inside_character(const std::wstring &s, size_t at) {
    if (at == 0 || at >= s.size())
        return false;
    if (IS_LOW_SURROGATE(s[at]))
        return true;
    // An accent, or a vowel sign written with the letter before it.
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE3, &s[at], 1, &type) && (type & (C3_NONSPACING | C3_VOWELMARK));
}

} // namespace

std::optional<BoxLayout> info_box_layout(const std::wstring &text, const std::string &title) {
    std::optional<BoxLayout> m;
    // The hook is held by rt::Owned with unhook as its release function, and it watches only this
    // thread, the one MessageBoxW runs its box on.
    rt::Owned<HHOOK, &unhook> hook(
        SetWindowsHookExW(WH_CALLWNDPROCRET, trial_hook, nullptr, GetCurrentThreadId()));
    if (!hook)
        return m;
    // trial points at the local result only for the length of the call; if no WM_INITDIALOG is
    // caught, the result stays empty.
    trial = &m;
    MessageBoxW(GetActiveWindow(), text.c_str(), rt::wide_of(title).c_str(), MB_OK | MB_ICONINFORMATION);
    trial = nullptr;
    return m;
}

long row_height(const LOGFONTW &font) {
    FontDC dc(font);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc.dc(), L"x", 1, &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    return std::max(1L, long(r.bottom - r.top));
}

std::wstring ellipsized(const LOGFONTW &font, const std::wstring &lead, const std::wstring &text,
                        long width) {
    FontDC dc(font);
    const std::wstring row = lead + text, dots = L"...";
    // The lead is measured with the text because they share a row, but only the text is returned.
    if (dc.width(row) <= width)
        return text;
    int fit = 0;
    SIZE sz{};
    GetTextExtentExPointW(dc.dc(), row.c_str(), int(row.size()), std::max(0L, width - dc.width(dots)), &fit,
                          nullptr, &sz);
    // fit counts the characters of lead plus text that fit beside the dots, and the lead's
    // characters are taken off. A lead of 2 and a fit of 12 keep 10 characters of the text; a fit
    // that ends inside the lead keeps none and gives only "...".
    size_t keep = size_t(std::max(0, fit)) > lead.size() ? size_t(fit) - lead.size() : 0;
    while (inside_character(text, keep))
        --keep;
    return text.substr(0, keep) + dots;
}

namespace {

// The Ok action reads the field into edited before the dialog ends. var is written only when
// Activate returns IDOK, so Cancel or closing the dialog leaves it unchanged.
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
    // Ok sits at 372 - 14 - 160 - 8 = 190 and Cancel at 278, leaving 8 pixels between the two
    // 80-pixel buttons.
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
