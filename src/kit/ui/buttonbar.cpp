/*
 * Builds a bar across the top of a dialog, either as a rebar band holding a toolbar with an image
 * list, or as a row of bitmap push buttons sharing one tooltip control. New stores the sizes, the
 * buttons and UTF-16 copies of their tooltips, then hands the bar to the dialog; the window comes
 * later, when the dialog calls create. Both forms give button i the command id first_id + i, so
 * handle can turn WM_COMMAND back into Click(i), which runs the button's action. notify maps
 * tooltip and hot-item notifications back to the same index, to supply tooltip texts and to show
 * each button's message in oMsgBar.
 */
#include "kit/ui/buttonbar.hpp"
#include "kit/ui/controls.hpp"

#include <commctrl.h>

#include "kit/ui/bars.hpp"
#include "kit/ui/wndproc.hpp"
#include "rt/classes.hpp"
#include "rt/frame.hpp"
#include "rt/wide.hpp"

namespace kit {

namespace {

constexpr int first_id = 1; // button i has the command id first_id + i
// Pixels added to x before a classic button marked separated.
constexpr int group_gap = 8;
// Space in pixels left of the first classic button and above every one; the classic bar's height
// adds it twice, so buttons 30 high give a bar 36 high.
constexpr int classic_margin = 3;

// A bitmap resource with its transparent pixels in the colour given.
HBITMAP picture(const std::string &name, COLORREF back) {
    // LR_CREATEDIBSECTION gives a DIB section, whose pixel bits can be rewritten in place below.
    HBITMAP bmp =
        HBITMAP(LoadImageA(GetModuleHandleA(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    DIBSECTION ds{};
    // The bitmap comes back unchanged when loading fails, when it is no DIB section, or when it
    // has fewer than 24 bits per pixel.
    if (!bmp || GetObjectA(bmp, sizeof ds, &ds) != sizeof ds || !ds.dsBm.bmBits || ds.dsBm.bmBitsPixel < 24)
        return bmp;
    // 3 bytes per pixel at 24 bits and 4 at 32; each pixel begins with its blue, green and red
    // bytes in that order, which the comparison below follows.
    const int bpp = ds.dsBm.bmBitsPixel / 8;
    for (int y = 0; y < ds.dsBm.bmHeight; ++y) {
        // Rows are stepped by bmWidthBytes, since each row is padded to whole DWORDs and bmWidth *
        // bpp can fall short of it.
        BYTE *p = static_cast<BYTE *>(ds.dsBm.bmBits) + y * ds.dsBm.bmWidthBytes;
        for (int x = 0; x < ds.dsBm.bmWidth; ++x, p += bpp)
            if (p[0] == GetBValue(bar_transparent) && p[1] == GetGValue(bar_transparent) &&
                p[2] == GetRValue(bar_transparent)) {
                p[0] = GetBValue(back);
                p[1] = GetGValue(back);
                p[2] = GetRValue(back);
            }
    }
    GdiFlush();
    return bmp;
}

} // namespace

TButtonBar &TButtonBar::New(TDialog &dlg, bool lThemed, int nWidth, int nHeight, int nImage,
                            std::vector<TBarButton> buttons) {
    // The classes of the kit that the bar stands for.
    RT_CLASS(lThemed ? TReBar::class_name : TBar::class_name);
    // Sizes are set here but no window is made; adopt with id 0 gives the bar the dialog's next
    // id, and the dialog takes ownership of the object.
    auto *b = new TButtonBar(dlg, lThemed);
    b->bw_ = nWidth;
    b->bh_ = nHeight;
    b->image_ = nImage;
    b->buttons_ = std::move(buttons);
    // wide_tips_ is filled in the same order as buttons_, so index i in notify finds both forms of
    // one tooltip.
    for (const TBarButton &button : b->buttons_)
        b->wide_tips_.push_back(rt::wide_of(button.tooltip));
    adopt(b, 0);
    return *b;
}

TButtonBar::TButtonBar(TDialog &dlg, bool themed) : TControl(dlg, 0, 0, 0, 0, nullptr), lThemed(themed) {}
TButtonBar::~TButtonBar() = default;

void TButtonBar::create() {
    // The static local registers the window class on the first create only; later bars reuse it.
    [[maybe_unused]] static const ATOM cls =
        register_window_class(class_name, &TButtonBar::proc, 0, HBRUSH(COLOR_BTNFACE + 1));
    init_bar_classes();
    RECT c{0, 0, 0, 0};
    GetClientRect(dlg_.hWnd, &c);
    width_ = c.right;
    // A first estimate: the themed form replaces it with the rebar's real height once the band is
    // in.
    height_ = lThemed ? bh_ + 6 : bh_ + 2 * classic_margin;
    make(class_name, "", WS_CLIPCHILDREN);
    if (!hWnd)
        return;
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, LONG_PTR(this));
    if (lThemed)
        make_themed();
    else
        make_classic();
}

void TButtonBar::make_themed() {
    RT_CLASS(TToolBar::class_name);
    // The image list must live as long as the toolbar that draws from it; it is freed on
    // WM_NCDESTROY.
    images_ = std::make_unique<TImageList>(image_, image_);
    rebar_ = make_rebar(hWnd, CCS_NOPARENTALIGN, width_, height_);
    toolbar_ =
        make_toolbar(rebar_, rebar_, CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN, *images_, bw_, bh_);
    if (!rebar_ || !toolbar_)
        return;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // A picture that fails to load gives a negative index; the button is still added with
        // I_IMAGENONE, so command ids stay first_id + i.
        int image = images_->Add(buttons_[i].bitmap);
        if (buttons_[i].separated)
            add_tool_separator(toolbar_);
        // A separator is added before its button and takes no command id of its own, so ids still
        // follow the indexes in buttons_.
        add_tool_button(toolbar_, image < 0 ? I_IMAGENONE : image, first_id + int(i));
    }
    // After autosizing, TB_GETMAXSIZE gives the width all buttons need together, which becomes the
    // band's width.
    SendMessageA(toolbar_, TB_AUTOSIZE, 0, 0);
    SIZE size{};
    SendMessageA(toolbar_, TB_GETMAXSIZE, 0, LPARAM(&size));
    // The band is two pixels lower than the buttons: they sit flush with its edges.
    insert_band(rebar_, toolbar_, RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS, bh_ - 2, size.cx, width_);
    // The rebar's real height is taken into the outer window, so that Height reports it.
    RECT r;
    GetWindowRect(rebar_, &r);
    height_ = r.bottom - r.top;
    SetWindowPos(hWnd, nullptr, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TButtonBar::make_classic() {
    int x = classic_margin;
    // Transparent pixels are filled with the button face colour, so the pictures blend into the
    // raised buttons.
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Plain buttons have no tooltips of their own: one control serves them all.
    tips_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                            hWnd, nullptr, GetModuleHandleA(nullptr), nullptr);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].separated)
            x += group_gap;
        HWND b = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP, x,
                                 classic_margin, bw_, bh_, hWnd, HMENU(INT_PTR(first_id + int(i))),
                                 GetModuleHandleA(nullptr), nullptr);
        // x moves on even when a button could not be made, so later buttons keep their places:
        // with bw_ 30 and the second button separated, the buttons start at 3 and 41.
        x += bw_;
        // A failed button still takes its slot, so classic_[i] stays button i.
        classic_.push_back(b);
        if (!b)
            continue;
        // pictures_ holds each bitmap for the life of the bar, while the button only shows it.
        pictures_.emplace_back(picture(buttons_[i].bitmap, face));
        SendMessageA(b, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(HBITMAP(pictures_.back())));
        if (tips_) {
            TOOLINFOA ti{};
            ti.cbSize = sizeof ti;
            // With TTF_IDISHWND uId is the button's window; TTF_SUBCLASS makes the tooltip watch
            // that button's mouse messages itself.
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.hwnd = hWnd;
            ti.uId = UINT_PTR(b);
            ti.lpszText = const_cast<char *>(buttons_[i].tooltip.c_str());
            SendMessageA(tips_, TTM_ADDTOOLA, 0, LPARAM(&ti));
        }
    }
}

// Measured from the window, so it is 0 before create or when the window could not be made.
int TButtonBar::Height() const {
    if (!hWnd)
        return 0;
    RECT r;
    GetWindowRect(hWnd, &r);
    return r.bottom - r.top;
}

// Only the width follows the dialog's client area; the height stays as measured.
void TButtonBar::Adjust() {
    if (!hWnd)
        return;
    RECT c;
    GetClientRect(dlg_.hWnd, &c);
    SetWindowPos(hWnd, nullptr, 0, 0, c.right, Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (rebar_)
        SetWindowPos(rebar_, nullptr, 0, 0, c.right, Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

// The themed form has a single toolbar window for every button, so any index yields that window.
HWND TButtonBar::ButtonWindow(size_t i) const {
    if (lThemed)
        return toolbar_;
    return i < classic_.size() ? classic_[i] : nullptr;
}

// Nothing happens for an index past the buttons, while enabled() is false, or for a button with no
// action.
void TButtonBar::Click(size_t i, rt::Site rt_site) {
    RT_FRAME("TBUTTONBAR:CLICK", i);
    if (i < buttons_.size() && enabled() && buttons_[i].action)
        RT_CALL(buttons_[i].action());
}

// Any index out of range, such as -1, shows "" and so clears the message.
void TButtonBar::show_message(int index) {
    if (!oMsgBar)
        return;
    oMsgBar->SetMsg(index >= 0 && size_t(index) < buttons_.size() ? buttons_[size_t(index)].message : "");
}

LRESULT TButtonBar::notify(const NMHDR &n) {
    int index = -1;
    if (n.code == TTN_GETDISPINFOA || n.code == TTN_GETDISPINFOW) {
        // The toolbar asks by command id, so first_id is taken off to get the button's index.
        index = int(n.idFrom) - first_id;
        if (index >= 0 && size_t(index) < buttons_.size())
            tooltip_text(const_cast<NMHDR *>(&n), buttons_[size_t(index)].tooltip, wide_tips_[size_t(index)]);
        return 0;
    }
    if (n.code == TBN_HOTITEMCHANGE) {
        const auto &h = reinterpret_cast<const NMTBHOTITEM &>(n);
        // Leaving the toolbar clears the message; moving onto id 3 shows the message of
        // buttons_[2].
        show_message((h.dwFlags & HICF_LEAVING) ? -1 : int(h.idNew) - first_id);
        return 0;
    }
    // A classic tooltip shows while the mouse rests on a button; with TTF_IDISHWND, idFrom is that
    // button's window.
    if (n.code == TTN_SHOW && !lThemed) {
        for (size_t i = 0; i < classic_.size(); ++i)
            if (HWND(n.idFrom) == classic_[i])
                show_message(int(i));
        return 0;
    }
    if (n.code == TTN_POP && !lThemed) {
        show_message(-1);
        return 0;
    }
    return 0;
}

LRESULT CALLBACK TButtonBar::proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return object_proc(h, m, w, l, &TButtonBar::handle);
}

LRESULT TButtonBar::handle(UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_COMMAND: {
        // A negative index is dropped here; Click drops one past the last button.
        int index = LOWORD(w) - first_id;
        if (HIWORD(w) == BN_CLICKED && index >= 0)
            Click(size_t(index));
        return 0;
    }
    case WM_NOTIFY: return notify(*reinterpret_cast<const NMHDR *>(l));
    // Toolbar buttons are enabled one by one through their command ids, classic buttons through
    // their own windows.
    case WM_ENABLE:
        // The bar's buttons follow the bar.
        if (toolbar_)
            for (size_t i = 0; i < buttons_.size(); ++i)
                SendMessageA(toolbar_, TB_ENABLEBUTTON, first_id + int(i), MAKELPARAM(w ? TRUE : FALSE, 0));
        for (HWND b : classic_)
            EnableWindow(b, BOOL(w));
        return 0;
    case WM_NCDESTROY:
        // Cleared so that no later message reaches this object through the window.
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        images_.reset();
        return 0;
    }
    return DefWindowProcA(hWnd, m, w, l);
}

} // namespace kit
