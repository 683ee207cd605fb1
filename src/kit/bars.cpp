/*
 * Builds toolbars on common-control windows. It provides an image list, a button strip that maps
 * button ids to actions and tooltips, a rebar host and two toolbar kinds created by New. A strip
 * owns its image list and buttons, and make creates the window and attaches that list, so images_
 * must be set before make, as both New functions do. The owning window passes messages to
 * ButtonStrip::message, which runs a clicked button's action and supplies tooltip text.
 * g_image_lists counts live image lists for alive().
 */
#include "kit/bars.hpp"


#include "kit/gdi.hpp"
#include "rt/classes.hpp"
#include "rt/wide.hpp"

namespace kit {

namespace {
HINSTANCE instance() { return GetModuleHandleA(nullptr); }
// Raised only when ImageList_Create succeeds and lowered in image_list_release.
int g_image_lists = 0;

void init_bars() {
    // Common controls are registered once per process, before the first toolbar or rebar window is
    // created.
    static bool done = false;
    if (done)
        return;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&icc);
    done = true;
}
} // namespace

// ---- TImageList ----------------------------------------------------------------------------

int TImageList::alive() { return g_image_lists; }

void detail::image_list_release(HIMAGELIST h) {
    ImageList_Destroy(h);
    --g_image_lists;
}

TImageList::TImageList(int width, int height)
    : hImageList(ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 2, 2)) {
    RT_CLASS("TIMAGELIST");
    if (hImageList)
        ++g_image_lists;
}

int TImageList::Add(const std::string &bitmap_res, COLORREF mask) {
    // -1 for a missing list or bitmap; the button is still added, with -1 as its image index.
    if (!hImageList)
        return -1;
    // The list keeps its own copy: the bitmap goes at once.
    TBitmapRes bmp(bitmap_res);
    if (!bmp.hBitmap)
        return -1;
    // The index of the new image, with pixels of the mask colour made transparent.
    return ImageList_AddMasked(hImageList, bmp.hBitmap, mask);
}

// ---- ButtonStrip ---------------------------------------------------------------------------

ButtonStrip::~ButtonStrip() {
    // The window may already be gone with its parent, so it is checked before being destroyed.
    if (hWnd && IsWindow(hWnd))
        DestroyWindow(hWnd);
}

void ButtonStrip::make(HWND parent, HWND notify, DWORD style, int btn_w, int btn_h) {
    init_bars();
    hWnd = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | style,
                           0, 0, 0, 0, parent, nullptr, instance(), nullptr);
    if (!hWnd)
        return;
    // The control must learn TBBUTTON's size before any button is added.
    SendMessageA(hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Clicks and tooltip requests go to notify: a TToolBar sits on the rebar but reports to the
    // main window, whose handler calls message.
    if (notify != parent)
        SendMessageA(hWnd, TB_SETPARENT, WPARAM(notify), 0);
    SendMessageA(hWnd, TB_SETIMAGELIST, 0, LPARAM(images_.hImageList.get()));
    // The default padding would widen a button past its size around a 24-pixel image.
    SendMessageA(hWnd, TB_SETPADDING, 0, MAKELPARAM(6, 6));
    SendMessageA(hWnd, TB_SETBUTTONSIZE, 0, MAKELPARAM(btn_w, btn_h));
}

void ButtonStrip::AddButton(int image, const std::string &tooltip, std::function<void()> action) {
    // Ids count up from next_id_, and the tip is kept in both narrow and wide form so either
    // tooltip request can be answered from stored text.
    Button b{next_id_++, tooltip, rt::wide_of(tooltip), std::move(action)};
    TBBUTTON tb{};
    tb.iBitmap = image;
    tb.idCommand = b.id;
    tb.fsState = TBSTATE_ENABLED;
    tb.fsStyle = BTNS_BUTTON;
    buttons_.push_back(std::move(b));
    // A button is recorded even without a window, but it reaches the control only when the window
    // exists.
    if (hWnd)
        SendMessageA(hWnd, TB_ADDBUTTONSA, 1, LPARAM(&tb));
}

void ButtonStrip::AddSeparator() {
    TBBUTTON tb{};
    tb.fsStyle = BTNS_SEP;
    if (hWnd)
        SendMessageA(hWnd, TB_ADDBUTTONSA, 1, LPARAM(&tb));
}

bool ButtonStrip::message(UINT m, WPARAM w, LPARAM l, LRESULT &r) {
    if (!hWnd)
        return false;
    // lParam of a toolbar command is the toolbar's own window, and LOWORD(w) is the button id.
    if (m == WM_COMMAND && HWND(l) == hWnd) {
        for (auto &b : buttons_)
            if (b.id == LOWORD(w)) {
                auto action = b.action; // the action may end the window and this bar
                if (action)
                    action();
                r = 0;
                return true;
            }
        // A command from this toolbar with an unknown id is left for the caller.
        return false;
    }
    if (m != WM_NOTIFY)
        return false;
    auto *nm = reinterpret_cast<NMHDR *>(l);
    if (nm->hwndFrom == hWnd && nm->code == UINT(NM_RCLICK)) {
        r = TRUE; // a right click does nothing
        return true;
    }
    // Tooltip requests come from the toolbar's tooltip window, not from the toolbar itself.
    HWND tips = HWND(SendMessageA(hWnd, TB_GETTOOLTIPS, 0, 0));
    if (!tips || nm->hwndFrom != tips)
        return false;
    for (auto &b : buttons_) {
        // The tooltip's idFrom carries the button's command id.
        if (UINT_PTR(b.id) != nm->idFrom)
            continue;
        if (nm->code == TTN_GETDISPINFOA)
            reinterpret_cast<NMTTDISPINFOA *>(l)->lpszText = const_cast<char *>(b.tip.c_str());
        else if (nm->code == TTN_GETDISPINFOW)
            reinterpret_cast<NMTTDISPINFOW *>(l)->lpszText = const_cast<wchar_t *>(b.wtip.c_str());
        else
            return false;
        r = 0;
        return true;
    }
    return false;
}

// ---- TReBar, TToolBar ----------------------------------------------------------------------

TReBar &TReBar::New(TWindow &wnd) {
    RT_CLASS(class_name);
    init_bars();
    auto bar = std::make_unique<TReBar>();
    // A tool window with variable band height, docked at the top of wnd.
    bar->hWnd = CreateWindowExA(WS_EX_TOOLWINDOW, REBARCLASSNAMEA, "",
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_VARHEIGHT |
                                    CCS_NODIVIDER | CCS_TOP,
                                0, 0, 0, 0, wnd.hWnd, nullptr, instance(), nullptr);
    return wnd.add(std::move(bar));
}

bool TReBar::message(UINT, WPARAM, LPARAM, LRESULT &) { return false; }

void TReBar::InsertBand(HWND child, int height) {
    if (!hWnd)
        return;
    REBARBANDINFOA band{};
    band.cbSize = REBARBANDINFOA_V6_SIZE;
    band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE;
    band.fStyle = RBBS_NOGRIPPER | RBBS_CHILDEDGE;
    band.hwndChild = child;
    band.cyMinChild = UINT(height);
    // WPARAM(-1) appends the band after any existing ones.
    SendMessageA(hWnd, RB_INSERTBANDA, WPARAM(-1), LPARAM(&band));
}

int TReBar::height() const {
    RECT r{};
    // A hidden rebar takes no height, so its height is 0.
    if (!hWnd || !IsWindowVisible(hWnd) || !GetWindowRect(hWnd, &r))
        return 0;
    return r.bottom - r.top;
}

TToolBar &TToolBar::New(TWindow &wnd, TReBar &bar, int btn_w, int btn_h, TImageList &&images) {
    RT_CLASS(class_name);
    auto tb = std::unique_ptr<TToolBar>(new TToolBar);
    tb->images_ = std::move(images);
    // The toolbar's parent is the rebar when one was made, while notify stays wnd so its messages
    // still reach this strip; CCS_NORESIZE leaves the size to the band.
    tb->make(bar.hWnd ? bar.hWnd : wnd.hWnd, wnd.hWnd, CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN | TBSTYLE_TRANSPARENT,
             btn_w, btn_h);
    return wnd.add(std::move(tb));
}

// ---- TBar ----------------------------------------------------------------------------------

TBar &TBar::New(TWindow &wnd, int btn_w, int btn_h, int bmp_w, int bmp_h) {
    RT_CLASS(class_name);
    auto bar = std::unique_ptr<TBar>(new TBar);
    // The image list is sized to the bitmaps, not to the buttons.
    bar->images_ = TImageList(bmp_w, bmp_h);
    bar->make(wnd.hWnd, wnd.hWnd, CCS_TOP, btn_w, btn_h);
    return wnd.add(std::move(bar));
}

void TBar::AddBtnBmp(const std::string &bitmap_res, const std::string &tooltip, std::function<void()> action,
                     bool group) {
    if (group)
        AddSeparator();
    // Magenta pixels in the bitmap become transparent.
    int image = images_.Add(bitmap_res, RGB(255, 0, 255));
    AddButton(image, tooltip, std::move(action));
    if (hWnd)
        SendMessageA(hWnd, TB_AUTOSIZE, 0, 0);
}

int TBar::height() const {
    RECT r{};
    if (!hWnd || !GetWindowRect(hWnd, &r))
        return 0;
    return r.bottom - r.top;
}

} // namespace kit
