/*
 * Implements the dialog controls as thin wrappers over standard window classes. Each New allocates
 * a control, stores its settings and passes it to adopt, which gives the dialog ownership and an
 * id, either the one given or the dialog's next. The window is made later, when the dialog's
 * init_dialog calls create, through make or make_w. Setters keep the stored value and update the
 * window only when it exists, so they work both before and after the dialog opens. The dialog
 * routes notification codes to command by the control's id, and WM_DRAWITEM to draw for the
 * owner-drawn picture and meter.
 */
#include "kit/ui/controls.hpp"

#include <algorithm>

#include "kit/ui/tasks.hpp"
#include "rt/classes.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"
#include "rt/wide.hpp"

namespace kit {

namespace {

// DT_CALCRECT measures the single line in the given font without drawing it; the previous font is
// put back before the screen DC is released.
SIZE text_size(const std::string &text, HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {r.right - r.left, r.bottom - r.top};
}

} // namespace

TSay &TSay::New(TDialog &dlg, int top, int left, const std::string &text, int width, int height, HFONT font,
                bool centred, COLORREF color, bool no_prefix, rt::Site rt_site) {
    RT_FRAME("TSAY:NEW", top, left, text, width, height);
    auto *s = new TSay(dlg, top, left, width, height, font);
    s->text_ = text;
    s->centred_ = centred;
    s->color = color;
    s->no_prefix_ = no_prefix;
    adopt(s, 0);
    return *s;
}

void TSay::create() {
    make("STATIC", text_, WS_GROUP | (centred_ ? SS_CENTER : SS_LEFT) | (no_prefix_ ? SS_NOPREFIX : 0));
    // Sizes are in dialog units, so 0 by 0 makes a window of no size; it is then resized in pixels
    // to the measured text.
    if (hWnd && width_ == 0 && height_ == 0) {
        SIZE s = text_size(text_, font());
        SetWindowPos(hWnd, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

TButton &TButton::New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                      HFONT font, std::function<void()> action, bool is_default, int id, rt::Site rt_site) {
    RT_FRAME("TBUTTON:NEW", top, left, text, width, height);
    auto *b = new TButton(dlg, top, left, width, height, font);
    b->text_ = text;
    b->action_ = std::move(action);
    b->default_ = is_default;
    // An id of 0 takes the dialog's next id; IDCANCEL must be given here for the Escape behaviour
    // in command.
    adopt(b, id);
    return *b;
}

void TButton::create() { make("BUTTON", text_, WS_TABSTOP | (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)); }

void TButton::command(int code) {
    // Only clicks count; other notification codes are ignored.
    if (code != BN_CLICKED)
        return;
    if (action_)
        action_(); // may end the dialog: this object stays until the dialog object goes
    else if (id == IDCANCEL)
        dlg_.End(IDCANCEL);
}

TListBox &TListBox::New(TDialog &dlg, int top, int left, const std::vector<std::string> &lines, int width,
                        int height, int selected, HFONT font, rt::Site rt_site) {
    RT_FRAME("TLISTBOX:NEW", top, left, lines, width, height, selected);
    auto *b = new TListBox(dlg, top, left, width, height, font);
    b->lines_ = lines;
    b->selected_ = selected;
    adopt(b, 0);
    return *b;
}

void TListBox::create() {
    make("LISTBOX", "", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE);
    if (!hWnd)
        return;
    for (const auto &line : lines_)
        SendMessageA(hWnd, LB_ADDSTRING, 0, LPARAM(line.c_str()));
    // The selection is set only when there are lines to select.
    if (!lines_.empty())
        SendMessageA(hWnd, LB_SETCURSEL, WPARAM(selected_), 0);
}

TBitmap &TBitmap::New(TDialog &dlg, int top, int left, const std::string &resource, int width, int height,
                      bool stretch, rt::Site rt_site) {
    RT_FRAME("TBITMAP:NEW", top, left, resource, width, height);
    auto *b = new TBitmap(dlg, top, left, width, height, resource);
    b->stretch_ = stretch;
    adopt(b, 0);
    return *b;
}

void TBitmap::create() { make("STATIC", "", SS_OWNERDRAW); }

void TBitmap::draw(const DRAWITEMSTRUCT &di) {
    const RECT &r = di.rcItem;
    int w = r.right - r.left, h = r.bottom - r.top;
    // The dialog's brush, aligned with its own background, or null when the dialog has none, and
    // the button face is used instead.
    HBRUSH bg = dlg_.control_brush(di.hDC, hWnd);
    FillRect(di.hDC, &r, bg ? bg : GetSysColorBrush(COLOR_BTNFACE));
    if (!bmp_.hBitmap)
        return;
    MemoryDC mem(CreateCompatibleDC(di.hDC));
    HGDIOBJ old = SelectObject(mem, bmp_.hBitmap);
    if (stretch_) {
        // HALFTONE stretching needs the brush origin set afterwards, as the GDI rules for this
        // mode require.
        SetStretchBltMode(di.hDC, HALFTONE);
        SetBrushOrgEx(di.hDC, 0, 0, nullptr);
        StretchBlt(di.hDC, r.left, r.top, w, h, mem, 0, 0, bmp_.width, bmp_.height, SRCCOPY);
    } else {
        // Without stretching, the bitmap is cut to the smaller of the control and the bitmap in
        // each direction.
        BitBlt(di.hDC, r.left, r.top, std::min(w, bmp_.width), std::min(h, bmp_.height), mem, 0, 0, SRCCOPY);
    }
    // The old bitmap goes back into the memory DC before that DC goes away.
    SelectObject(mem, old);
}

TGet &TGet::New(TDialog &dlg, int top, int left, const std::string &text, int width, int height, HFONT font,
                bool lPassword, rt::Site rt_site) {
    RT_FRAME("TGET:NEW");
    // For a password only a masked value reaches the call record, never the text.
    const rt::Value cText = lPassword ? rt::Value::masked('C') : rt::Value(text);
    RT_PARAMS(top, left, cText, width, height);
    auto *g = new TGet(dlg, top, left, width, height, font);
    // The text's length in UTF-16 fixes the field's width: it limits typing, and value pads to it.
    g->text_ = rt::wide_of(text);
    g->lPassword = lPassword;
    adopt(g, 0);
    return *g;
}

TGet &TGet::New(TDialog &dlg, int top, int left, const std::wstring &text, int width, int height, HFONT font,
                rt::Site rt_site) {
    RT_FRAME("TGET:NEW");
    // The ANSI form serves only the call record; the field keeps the UTF-16 text.
    const std::string cText = rt::ansi_of(text);
    RT_PARAMS(top, left, cText, width, height);
    auto *g = new TGet(dlg, top, left, width, height, font);
    g->text_ = text;
    adopt(g, 0);
    return *g;
}

// Every field is a Unicode window: what is typed keeps every character until a caller asks for
// the ANSI form.
void TGet::create() {
    const DWORD style =
        WS_TABSTOP | ES_AUTOHSCROLL | (lPassword ? ES_PASSWORD : 0) | (lDigits ? ES_NUMBER : 0);
    // The text is shown without trailing blanks: "abc   " shows as "abc".
    make_w(L"EDIT", rt::rtrim(text_), style, WS_EX_CLIENTEDGE);
    // The field is as wide as the text; an empty text leaves the system's limit.
    if (hWnd)
        SendMessageW(hWnd, EM_LIMITTEXT, text_.size(), 0);
}

void TGet::SetText(const std::string &text) {
    // Trimmed, then cut to the width: a width of 5 turns "abcdefg" into "abcde"; a field of width
    // 0 cuts nothing.
    std::wstring t = rt::rtrim(rt::wide_of(text));
    if (!text_.empty() && t.size() > text_.size())
        t.resize(text_.size());
    if (hWnd)
        SetWindowTextW(hWnd, t.c_str());
    else
        text_ = rt::pad_right(t, text_.size());
}

void TGet::command(int code) {
    if (code == EN_KILLFOCUS && bLostFocus)
        bLostFocus();
    else if (code == EN_CHANGE && bChange)
        bChange();
}

void TSay::SetText(const std::string &text) {
    text_ = text;
    if (hWnd)
        SetWindowTextA(hWnd, text.c_str());
}

// The ANSI form of wide_value, with the same padding.
std::string TGet::value() const { return rt::ansi_of(wide_value()); }

std::wstring TGet::wide_value() const {
    // Before the window exists, or once the dialog has cleared it, the stored text is the content.
    if (!hWnd)
        return text_;
    // The window's content padded to the width: with width 5, "ab" comes back as "ab   ".
    return rt::pad_right(window_caption_w(hWnd), text_.size());
}

TCheckBox &TCheckBox::New(TDialog &dlg, int top, int left, const std::string &text, int width, int height,
                          bool checked, std::function<void()> bChange) {
    RT_CLASS("TCHECKBOX");
    auto *c = new TCheckBox(dlg, top, left, width, height);
    c->text_ = text;
    c->checked_ = checked;
    c->bChange = std::move(bChange);
    adopt(c, 0);
    return *c;
}

void TCheckBox::create() {
    make("BUTTON", text_, WS_TABSTOP | BS_AUTOCHECKBOX);
    if (hWnd)
        SendMessageA(hWnd, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::command(int code) {
    if (code != BN_CLICKED || !hWnd)
        return;
    // BS_AUTOCHECKBOX has already toggled the box; its state is read back from the window.
    checked_ = SendMessageA(hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (bChange)
        bChange();
}

void TCheckBox::SetCheck(bool on) {
    checked_ = on;
    if (hWnd)
        SendMessageA(hWnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    if (bChange)
        bChange();
}

TGroup &TGroup::New(TDialog &dlg, int top, int left, int width, int height, const std::string &text) {
    RT_CLASS("TGROUP");
    auto *g = new TGroup(dlg, top, left, width, height);
    g->text_ = text;
    adopt(g, 0);
    return *g;
}

void TGroup::create() { make("BUTTON", text_, BS_GROUPBOX); }

TMeter &TMeter::New(TDialog &dlg, int top, int left, int width, int height) {
    auto *m = new TMeter(dlg, top, left, width, height);
    adopt(m, 0);
    return *m;
}

void TMeter::create() { make("STATIC", "", SS_OWNERDRAW); }

void TMeter::SetTotal(int n) {
    total_ = n;
    if (hWnd)
        InvalidateRect(hWnd, nullptr, FALSE);
}

void TMeter::Set(int n) {
    pos_ = n;
    // Set repaints at once through UpdateWindow, so progress shows even during work that pumps no
    // messages; SetTotal only marks the meter for repainting.
    if (hWnd) {
        InvalidateRect(hWnd, nullptr, FALSE);
        UpdateWindow(hWnd);
    }
}

void TMeter::draw(const DRAWITEMSTRUCT &di) {
    RECT r = di.rcItem;
    FillRect(di.hDC, &r, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(di.hDC, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    // With no total or no position only the frame and background are drawn.
    if (total_ > 0 && pos_ > 0) {
        // The inner width leaves out the one-pixel frame on each side.
        int inner = r.right - r.left - 2;
        // The product is taken in long long so it cannot overflow int; inner 200, position 30,
        // total 120 fills 50 pixels, and a position at or past the total fills all.
        int filled = pos_ >= total_ ? inner : int((long long)inner * pos_ / total_);
        RECT f{r.left + 1, r.top + 1, r.left + 1 + filled, r.bottom - 1};
        FillRect(di.hDC, &f, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
}

} // namespace kit
