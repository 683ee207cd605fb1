/*
 * Builds a modal dialog from an in-memory template that holds no controls. say, listbox and button
 * only record Control entries, and create_controls turns them into child windows when
 * WM_INITDIALOG arrives, each with an ID taken from its position. Activate creates the dialog,
 * asking the runtime's error handler whether to retry when creation fails. It then sizes the
 * window so the client area has the requested size, centres it, disables the owner and runs
 * modal_loop until End sets ended_. Controls must be added before Activate, because
 * create_controls runs only at WM_INITDIALOG.
 */
#include "kit/errdlg.hpp"

#include "kit/window.hpp"
#include "rt/callback.hpp"
#include "rt/classes.hpp"
#include "rt/error.hpp"
#include "rt/frame.hpp"

namespace kit {

namespace {
// Control i gets ID first_id + i, so command finds a control's index by subtracting this value.
constexpr int first_id = 101; // clear of IDOK and IDCANCEL
constexpr DWORD dialog_style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// A stock object, so it is never deleted here.
HFONT default_font() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Measures the text as one line in the default font on the screen DC; DT_CALCRECT only computes
// the rectangle and draws nothing.
SIZE text_size(const std::string &text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, default_font());
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {r.right - r.left, r.bottom - r.top};
}

// Undoes what a modal run changed, also when a break leaves the loop.
struct ModalRun {
    // A reference to the dialog's handle member, so the destructor can reset it to null once the
    // window is gone.
    HWND &dlg;
    HWND owner;
    // True only when this run disabled the owner, so an owner that was already disabled stays
    // disabled.
    bool owner_disabled;
    ~ModalRun() {
        if (owner_disabled)
            EnableWindow(owner, TRUE);
        DestroyWindow(dlg);
        dlg = nullptr;
    }
};
} // namespace

// Only stores the caption and the client size; no window exists until Activate.
ErrDlg::ErrDlg(std::string caption, int client_width, int client_height)
    : caption_(std::move(caption)), width_(client_width), height_(client_height) {
    RT_CLASS("TDIALOG");
}

// Destroys a dialog that is still open; after Activate returns, ModalRun has already destroyed it
// and reset hWnd.
ErrDlg::~ErrDlg() {
    if (hWnd)
        DestroyWindow(hWnd);
}

void ErrDlg::say(int x, int y, int w, int h, const std::string &text, unsigned flags) {
    RT_CLASS("TSAY");
    DWORD style = WS_CHILD | WS_VISIBLE | WS_GROUP | ((flags & SAY_CENTER) ? SS_CENTER : SS_LEFT) |
                  ((flags & SAY_NOPREFIX) ? SS_NOPREFIX : 0);
    // Only recorded here; the window is made at WM_INITDIALOG, and the entry's position fixes its
    // ID.
    controls_.push_back({"STATIC", style, x, y, w, h, text, flags, {}, 0, {}, nullptr});
}

void ErrDlg::listbox(int x, int y, int w, int h, const std::vector<std::string> &lines, int selected) {
    RT_CLASS("TLISTBOX");
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
    // No window text; the lines and the selection are sent to the list box after it is created.
    controls_.push_back({"LISTBOX", style, x, y, w, h, "", 0, lines, selected, {}, nullptr});
}

void ErrDlg::button(int x, int y, int w, int h, const std::string &text, bool is_default,
                    std::function<void()> action) {
    RT_CLASS("TBUTTON");
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // Computed before push_back, so it equals first_id plus this button's index; when several
    // buttons are default, the last one's ID is sent with DM_SETDEFID.
    if (is_default)
        default_id_ = first_id + int(controls_.size());
    controls_.push_back({"BUTTON", style, x, y, w, h, text, 0, {}, 0, std::move(action), nullptr});
}

void ErrDlg::create_controls() {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    for (size_t i = 0; i < controls_.size(); ++i) {
        Control &c = controls_[i];
        int w = c.w, h = c.h;
        // The measured size replaces the given width and height; x and y stay as given.
        if (c.flags & SAY_FIT_TEXT) {
            SIZE s = text_size(c.text);
            w = s.cx;
            h = s.cy;
        }
        // Only list boxes, whose class name starts with 'L', get the sunken edge; the menu
        // argument carries the control ID.
        c.hwnd =
            CreateWindowExA(c.cls[0] == 'L' ? WS_EX_CLIENTEDGE : 0, c.cls, c.text.c_str(), c.style, c.x, c.y,
                            w, h, hWnd, reinterpret_cast<HMENU>(INT_PTR(first_id + int(i))), inst, nullptr);
        // The template names no font, so each control gets the default GUI font here.
        SendMessageA(c.hwnd, WM_SETFONT, WPARAM(default_font()), FALSE);
        for (const auto &line : c.lines)
            SendMessageA(c.hwnd, LB_ADDSTRING, 0, LPARAM(line.c_str()));
        // Sent only to a control that has lines; the index is passed as given.
        if (!c.lines.empty())
            SendMessageA(c.hwnd, LB_SETCURSEL, WPARAM(c.selected), 0);
    }
    // 0 means no button was marked as the default.
    if (default_id_)
        SendMessageA(hWnd, DM_SETDEFID, WPARAM(default_id_), 0);
}

bool ErrDlg::Activate() {
    RT_FRAME("TDIALOG:ACTIVATE");
    // A template without controls or font: the controls are made in pixels once it exists.
    alignas(DWORD) WORD tmpl[sizeof(DLGTEMPLATE) / sizeof(WORD) + 3] = {};
    auto *dt = reinterpret_cast<DLGTEMPLATE *>(tmpl);
    dt->style = dialog_style;
    // Taken before the dialog exists; this is the window disabled for the run.
    HWND owner = GetActiveWindow();
    ended_ = false;
    // Shared by all ErrDlg objects: true while the error report for a failed creation is being
    // shown.
    static bool reporting = false;
    // proc receives this pointer as the LPARAM of WM_INITDIALOG; the loop retries for as long as
    // the error handler answers true.
    while (!(hWnd = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dt, owner, &ErrDlg::proc,
                                               LPARAM(this)))) {
        // The report shows a dialog too: when that one fails as well, the chain ends here.
        if (reporting)
            rt::fatal("A dialog cannot be created.");
        rt::ErrorRecord e;
        e.gencode = rt::EG_NOWINDOW;
        e.oscode = int(GetLastError());
        e.subsystem = "KIT";
        e.description = rt::error_description(rt::EG_NOWINDOW);
        e.operation = "TDIALOG:ACTIVATE";
        e.can_retry = e.can_default = true;
        // Sets the flag only while raise runs and clears it on every exit, including an exception.
        struct Reporting {
            Reporting() { reporting = true; }
            ~Reporting() { reporting = false; }
        } now;
        // A false answer gives up; a true answer tries the creation again.
        if (!rt::raise(e).is_true())
            return false;
    }
    SetWindowTextA(hWnd, caption_.c_str());

    // Turns the wanted client rectangle into the window rectangle for this style, so the client
    // area ends up exactly width_ x height_.
    RECT r{0, 0, width_, height_};
    AdjustWindowRectEx(&r, dialog_style, FALSE, GetWindowLongA(hWnd, GWL_EXSTYLE));
    int w = r.right - r.left, h = r.bottom - r.top;
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    SetWindowPos(hWnd, nullptr, work.left + (work.right - work.left - w) / 2,
                 work.top + (work.bottom - work.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);

    // Made after the window exists and before the owner is disabled, so every exit from here
    // re-enables the owner and destroys the dialog.
    ModalRun run{hWnd, owner, owner && IsWindowEnabled(owner)};
    if (run.owner_disabled)
        EnableWindow(owner, FALSE);
    ShowWindow(hWnd, SW_SHOW);
    SetForegroundWindow(hWnd);
    // Focus goes to the first tab-stop control in creation order; labels have no tab stop.
    for (auto &c : controls_)
        if (c.style & WS_TABSTOP) {
            SetFocus(c.hwnd);
            break;
        }

    // ended_ is passed by reference; End sets it to true to stop the loop.
    modal_loop(hWnd, ended_);
    return true;
}

void ErrDlg::End() {
    ended_ = true;
    // The click may arrive as a sent message, which does not make GetMessage return.
    if (hWnd)
        PostMessageA(hWnd, WM_NULL, 0, 0);
}

INT_PTR CALLBACK ErrDlg::proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The pointer is stored first so the lookup below finds it. Messages that arrive before
    // WM_INITDIALOG find no pointer and are answered FALSE.
    if (m == WM_INITDIALOG)
        SetWindowLongPtrA(h, DWLP_USER, l);
    auto *self = reinterpret_cast<ErrDlg *>(GetWindowLongPtrA(h, DWLP_USER));
    if (!self)
        return FALSE;
    if (m == WM_INITDIALOG)
        self->hWnd = h;
    INT_PTR r = FALSE;
    rt::callback_boundary([&] { r = self->handle(m, w, l); });
    return r;
}

INT_PTR ErrDlg::handle(UINT m, WPARAM w, LPARAM) {
    RT_FRAME("TDIALOG:HANDLEEVENT");
    switch (m) {
    case WM_INITDIALOG: create_controls(); return FALSE; // focus is set once it is shown
    case WM_PAINT: paint(); return TRUE;
    case WM_COMMAND:
        // Esc and the close box send IDCANCEL without BN_CLICKED. Other notifications, such as
        // those from the list box, run nothing but are still answered TRUE.
        if (HIWORD(w) == BN_CLICKED || LOWORD(w) == IDCANCEL)
            command(LOWORD(w));
        return TRUE;
    }
    return FALSE;
}

void ErrDlg::paint() {
    RT_FRAME("TDIALOG:PAINT");
    PAINTSTRUCT ps;
    // The guard below calls EndPaint even when bPainted throws.
    HDC dc = BeginPaint(hWnd, &ps);
    struct EndPaintAtExit {
        HWND h;
        PAINTSTRUCT *ps;
        ~EndPaintAtExit() { EndPaint(h, ps); }
    } end{hWnd, &ps};
    if (bPainted)
        bPainted(dc);
}

void ErrDlg::command(int id) {
    RT_FRAME("TDIALOG:COMMAND");
    if (id == IDCANCEL) { // Esc or the close box
        End();
        return;
    }
    // An ID below first_id wraps to a huge index and is rejected. Labels and list boxes have no
    // action, so their IDs run nothing.
    size_t i = size_t(id - first_id);
    if (id >= first_id && i < controls_.size() && controls_[i].action)
        controls_[i].action();
}

} // namespace kit
