#include "kit/ui/dialog.hpp"

#include <algorithm>

#include "kit/ui/tasks.hpp"
#include "kit/ui/window.hpp"
#include "rt/callback.hpp"
#include "rt/classes.hpp"
#include "rt/error.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"
#include "rt/wide.hpp"

namespace kit {

namespace {

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

// The kit's font for dialogs and controls that have none of their own.
HFONT default_font() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

} // namespace

// ---- controls ------------------------------------------------------------------------------

TControl::TControl(TDialog &dlg, int top, int left, int width, int height, HFONT font)
    : dlg_(dlg), top_(top), left_(left), width_(width), height_(height), font_(font) {}

HFONT TControl::font() const { return font_ ? font_ : dlg_.font_ ? dlg_.font_ : default_font(); }

// A control the system refuses is a run-time error named after its window class; by default
// the dialog goes on without it.
void TControl::make(const char *cls, const std::string &text, DWORD style, DWORD ex_style) {
    const int u = dlg_.unit;
    do
        hWnd =
            CreateWindowExA(ex_style, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, left_ * u, top_ * u,
                            width_ * u, height_ * u, dlg_.hWnd, HMENU(INT_PTR(id)), instance(), nullptr);
    while (!hWnd && retry_refused_window(cls));
    made();
}

void TControl::make_w(const wchar_t *cls, const std::wstring &text, DWORD style, DWORD ex_style) {
    const int u = dlg_.unit;
    do
        hWnd =
            CreateWindowExW(ex_style, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, left_ * u, top_ * u,
                            width_ * u, height_ * u, dlg_.hWnd, HMENU(INT_PTR(id)), instance(), nullptr);
    while (!hWnd && retry_refused_window(rt::ansi_of(cls)));
    made();
}

// The new control takes the dialog's font and the enabled state set before it was made.
void TControl::made() {
    if (!hWnd)
        return;
    SendMessageW(hWnd, WM_SETFONT, WPARAM(font()), FALSE);
    if (!enabled_)
        EnableWindow(hWnd, FALSE);
}

std::string TControl::padded_text(const std::string &room) const {
    if (!hWnd)
        return room;
    return rt::pad_right(window_caption(hWnd), room.size());
}

void TControl::Enable(bool on) {
    enabled_ = on;
    if (hWnd)
        EnableWindow(hWnd, on);
}

RECT TControl::place() const {
    const int u = dlg_.unit;
    return {left_ * u, top_ * u, (left_ + width_) * u, (top_ + height_) * u};
}

void TControl::Move(int top, int left, int width, int height) {
    const int u = dlg_.unit;
    // Kept in units, so that a window made later lands there too.
    top_ = top / u;
    left_ = left / u;
    width_ = width / u;
    height_ = height / u;
    if (hWnd)
        SetWindowPos(hWnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::SetFocus() {
    if (hWnd)
        ::SetFocus(hWnd);
}

void TControl::adopt(TControl *c, int id) {
    std::unique_ptr<TControl> owned(c);
    c->id = id ? id : c->dlg_.next_id_++;
    c->dlg_.controls_.push_back(std::move(owned));
}

// ---- TDialog -------------------------------------------------------------------------------

TDialog::TDialog(int top, int left, int width, int height, const std::string &title, DWORD style,
                 HBRUSH brush, HFONT font, bool transparent)
    : top_(top), left_(left), width_(width), height_(height), title_(title), style_(style), brush_(brush),
      font_(font), transparent_(transparent) {}

TDialog::~TDialog() {
    if (hWnd)
        DestroyWindow(hWnd);
}

TControl *TDialog::control(HWND h) const {
    for (auto &c : controls_)
        if (c->hWnd && c->hWnd == h)
            return c.get();
    return nullptr;
}

TControl *TDialog::control(int id) const {
    for (auto &c : controls_)
        if (c->id == id)
            return c.get();
    return nullptr;
}

int TDialog::Activate(bool centred, std::function<void()> init, bool modal, rt::Site rt_site) {
    RT_FRAME("TDIALOG:ACTIVATE", centred);
    centred_ = centred;
    init_ = std::move(init);
    ended_ = false;
    result_ = IDCANCEL;
    // No template controls: the controls are made once the window exists.
    struct alignas(4) Template {
        DLGTEMPLATE t;
        WORD menu, cls, title;
    } tpl{};
    tpl.t.style = style_ & ~DWORD(DS_SETFONT);
    // DS_SYSMODAL means topmost; Wine does not make it so by itself.
    tpl.t.dwExtendedStyle = (style_ & DS_SYSMODAL) ? WS_EX_TOPMOST : 0;
    // Owned by the active window, so that it never opens behind the window the user works in.
    owner_ = modal ? GetActiveWindow() : nullptr;
    if (modal && !owner_ && main_window())
        owner_ = main_window()->hWnd;
    // The dialog procedure runs inside.
    while (!RT_CALL(CreateDialogIndirectParamA(instance(), &tpl.t, owner_, &TDialog::proc, LPARAM(this)))) {
        rt::rethrow_escaped();
        if (!retry_refused_window("TDIALOG:ACTIVATE")) {
            owner_ = nullptr;
            return result_;
        }
    }
    rt::rethrow_escaped();
    if (!modal) {
        ShowWindow(hWnd, nShow);
        return 0;
    }
    // Modal: the owner takes no input while the dialog is open.
    if (owner_ && IsWindowEnabled(owner_))
        EnableWindow(owner_, FALSE);
    else
        owner_ = nullptr; // nothing to give back at the end
    ShowWindow(hWnd, nShow);
    SetForegroundWindow(hWnd);
    focus_first();
    // The quit message ends the dialog and stays for the loop that waits for it.
    if (!RT_CALL(modal_loop(hWnd, ended_)))
        close(IDCANCEL);
    return result_;
}

void TDialog::give_back_owner() {
    // The owner first takes input again, so that it gets the activation back.
    if (owner_ && IsWindow(owner_))
        EnableWindow(owner_, TRUE);
    owner_ = nullptr;
}

bool TDialog::End(int result, rt::Site rt_site) {
    RT_FRAME("TDIALOG:END", result);
    if (ended_)
        return true;
    if (bValid && !RT_CALL(bValid()))
        return false;
    close(result);
    return true;
}

void TDialog::close(int result) {
    if (ended_)
        return;
    ended_ = true;
    result_ = result;
    give_back_owner();
    if (hWnd)
        DestroyWindow(hWnd);
}

void TDialog::Move(int top, int left) {
    if (hWnd)
        SetWindowPos(hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TDialog::Refresh() {
    if (hWnd) {
        InvalidateRect(hWnd, nullptr, TRUE);
        UpdateWindow(hWnd);
    }
}

void TDialog::focus_first() {
    for (auto &c : controls_)
        if (c->hWnd && (GetWindowLongA(c->hWnd, GWL_STYLE) & WS_TABSTOP)) {
            SetFocus(c->hWnd);
            c->focused_first();
            return;
        }
}

void TDialog::init_dialog(rt::Site rt_site) {
    RT_FRAME("TDIALOG:INITDIALOG");
    SetWindowTextA(hWnd, title_.c_str());
    if (font_)
        SendMessageA(hWnd, WM_SETFONT, WPARAM(font_), FALSE);
    int w = width_, h = height_;
    if (client_size) {
        RECT r{0, 0, w, h};
        AdjustWindowRectEx(&r, GetWindowLongA(hWnd, GWL_STYLE), FALSE, GetWindowLongA(hWnd, GWL_EXSTYLE));
        w = r.right - r.left;
        h = r.bottom - r.top;
    }
    int x = left_, y = top_;
    if (centred_) {
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        x = work.left + (work.right - work.left - w) / 2;
        y = work.top + (work.bottom - work.top - h) / 2;
    }
    // The extended style alone does not lift it into the topmost band under Wine.
    HWND z = (style_ & DS_SYSMODAL) ? HWND_TOPMOST : nullptr;
    SetWindowPos(hWnd, z, x, y, w, h, (z ? 0 : SWP_NOZORDER) | SWP_NOACTIVATE);
    for (auto &c : controls_)
        c->create();
    for (auto &c : controls_)
        if (c->is_default() && c->hWnd)
            SendMessageA(hWnd, DM_SETDEFID, WPARAM(c->id), 0);
    focus_first();
    if (init_)
        RT_CALL(init_());
}

HBRUSH TDialog::control_brush(HDC dc, HWND ctl) {
    if (!brush_)
        return nullptr;
    // The pattern lines up with the dialog's own background.
    POINT p{0, 0};
    MapWindowPoints(ctl, hWnd, &p, 1);
    SetBrushOrgEx(dc, -p.x, -p.y, nullptr);
    return brush_;
}

INT_PTR CALLBACK TDialog::proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtrA(h, DWLP_USER, l);
        reinterpret_cast<TDialog *>(l)->hWnd = h;
    }
    auto *self = reinterpret_cast<TDialog *>(GetWindowLongPtrA(h, DWLP_USER));
    if (!self)
        return FALSE;
    INT_PTR r = FALSE;
    rt::callback_boundary([&] { r = self->handle(m, w, l); });
    return r;
}

void TDialog::paint(rt::Site rt_site) {
    RT_FRAME("TDIALOG:PAINT");
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hWnd, &ps);
    struct EndPaintAtExit {
        HWND h;
        PAINTSTRUCT *ps;
        ~EndPaintAtExit() { EndPaint(h, ps); }
    } end{hWnd, &ps};
    RT_CALL(bPainted(dc));
}

SIZE TDialog::client() const {
    RECT r{0, 0, 0, 0};
    if (hWnd)
        GetClientRect(hWnd, &r);
    return {r.right, r.bottom};
}

void TDialog::EnableControls(bool on) {
    for (auto &c : controls_)
        c->Enable(on);
}

void TDialog::SetCursor(LPCSTR idc) {
    cursor_ = LoadCursorA(nullptr, idc);
    if (hWnd)
        ::SetCursor(cursor_);
}

void TDialog::command(int id, int code, rt::Site rt_site) {
    RT_FRAME("TDIALOG:COMMAND", id, code);
    if (TControl *c = control(id))
        RT_CALL(c->command(code));
    else if (id == IDCANCEL)
        End(IDCANCEL); // Escape
}

INT_PTR TDialog::handle(UINT m, WPARAM w, LPARAM l) {
    RT_FRAME("TDIALOG:HANDLEEVENT");
    switch (m) {
    case WM_INITDIALOG: init_dialog(); return FALSE; // the focus is set
    case WM_PAINT:
        if (!bPainted)
            return FALSE;
        paint();
        return TRUE;
    case WM_COMMAND: command(LOWORD(w), HIWORD(w)); return TRUE;
    case WM_CLOSE: End(IDCANCEL); return TRUE;
    case WM_LBUTTONDOWN:
        if (bLClicked)
            RT_CALL(bLClicked()); // may end the dialog and free it: nothing after touches it
        return TRUE;
    case WM_SIZE:
        if (bResized && w != SIZE_MINIMIZED)
            RT_CALL(bResized(LOWORD(l), HIWORD(l)));
        return TRUE;
    case WM_SETCURSOR:
        if (!cursor_)
            return FALSE;
        ::SetCursor(cursor_);
        SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_DRAWITEM: {
        auto *di = reinterpret_cast<const DRAWITEMSTRUCT *>(l);
        if (TControl *c = control(di->hwndItem)) {
            c->draw(*di);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CTLCOLORDLG:
        if (!brush_)
            return FALSE;
        SetBrushOrgEx(HDC(w), 0, 0, nullptr);
        return INT_PTR(brush_);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HDC dc = HDC(w);
        TControl *c = control(HWND(l));
        const COLORREF color = c ? c->text_color() : CLR_INVALID;
        bool colored = color != CLR_INVALID;
        if (!transparent_ && !colored)
            return FALSE;
        if (colored)
            SetTextColor(dc, color);
        if (transparent_) {
            SetBkMode(dc, TRANSPARENT);
            if (HBRUSH b = control_brush(dc, HWND(l)))
                return INT_PTR(b);
        }
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return INT_PTR(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_NCDESTROY:
        // Gone, by End or with its owner: the loop ends, the controls' windows are gone too.
        for (auto &c : controls_)
            c->hWnd = nullptr;
        SetWindowLongPtrA(hWnd, DWLP_USER, 0);
        hWnd = nullptr;
        if (!ended_) {
            ended_ = true;
            give_back_owner();
        }
        if (bEnded) {
            auto ended = std::move(bEnded); // may free this dialog: nothing after touches it
            RT_CALL(ended());
        }
        return FALSE;
    }
    return FALSE;
}

} // namespace kit
