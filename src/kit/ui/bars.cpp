/*
 * Builds the kit's tool bars from common-controls windows. Free functions create rebars and
 * toolbars, insert bands and add buttons, and three classes wrap them for a TWindow. ButtonStrip
 * owns a toolbar window, its image list and a list of buttons with ids counted from 200. It routes
 * WM_COMMAND clicks to each button's action and tooltip requests to its text. TToolBar sits in a
 * TReBar band while TBar lies on the window itself, and each New hands its object to the window
 * through add. A counter tracks image lists not yet destroyed.
 */
#include "kit/ui/bars.hpp"

#include <algorithm>

#include "kit/ui/gdi.hpp"
#include "rt/classes.hpp"
#include "rt/wide.hpp"

namespace kit {

namespace {
HINSTANCE instance() { return GetModuleHandleA(nullptr); }
int g_image_lists = 0;
} // namespace

// ---- the pieces ----------------------------------------------------------------------------

void init_bar_classes() {
    static bool done = false;
    // Registration happens once per process; later calls return at once.
    if (done)
        return;
    // Only the bar and cool (rebar) classes are needed here.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&icc);
    done = true;
}

HWND make_rebar(HWND parent, DWORD align, int width, int height) {
    init_bar_classes();
    return CreateWindowExA(WS_EX_TOOLWINDOW, REBARCLASSNAMEA, "",
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_VARHEIGHT |
                               CCS_NODIVIDER | align,
                           0, 0, width, height, parent, nullptr, instance(), nullptr);
}

void insert_band(HWND rebar, HWND child, UINT style, int height, int min_width, int width) {
    if (!rebar)
        return;
    REBARBANDINFOA band{};
    band.cbSize = REBARBANDINFOA_V6_SIZE;
    // cx is always filled in but is read only under RBBIM_SIZE, so width 0 leaves the band's width
    // to the rebar.
    band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE | (width > 0 ? RBBIM_SIZE : 0);
    band.fStyle = style;
    band.hwndChild = child;
    band.cxMinChild = UINT(min_width);
    band.cyMinChild = UINT(height);
    band.cx = UINT(width);
    // WPARAM(-1) appends the band after any existing ones.
    SendMessageA(rebar, RB_INSERTBANDA, WPARAM(-1), LPARAM(&band));
}

HWND make_toolbar(HWND parent, HWND notify, DWORD style, const TImageList &images, int btn_w, int btn_h) {
    init_bar_classes();
    HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                              WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | style, 0, 0, 0, 0,
                              parent, nullptr, instance(), nullptr);
    if (!tb)
        return nullptr;
    // Sent before any button is added, so the toolbar knows the TBBUTTON layout.
    SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Clicks and notifications go to notify. For a toolbar inside a rebar, this sends them to the
    // window rather than the rebar.
    if (notify != parent)
        SendMessageA(tb, TB_SETPARENT, WPARAM(notify), 0);
    SendMessageA(tb, TB_SETBITMAPSIZE, 0, MAKELPARAM(images.width, images.height));
    SendMessageA(tb, TB_SETIMAGELIST, 0, LPARAM(images.hImageList.get()));
    // The default padding would widen a button past its size around its image.
    SendMessageA(tb, TB_SETPADDING, 0,
                 MAKELPARAM(std::max(0, btn_w - images.width), std::max(0, btn_h - images.height)));
    SendMessageA(tb, TB_SETBUTTONSIZE, 0, MAKELPARAM(btn_w, btn_h));
    return tb;
}

void add_tool_button(HWND toolbar, int image, int id) {
    TBBUTTON tb{};
    tb.iBitmap = image;
    tb.idCommand = id;
    tb.fsState = TBSTATE_ENABLED;
    tb.fsStyle = BTNS_BUTTON;
    // A null toolbar, as after a failed creation, takes no button.
    if (toolbar)
        SendMessageA(toolbar, TB_ADDBUTTONSA, 1, LPARAM(&tb));
}

void add_tool_separator(HWND toolbar) {
    TBBUTTON tb{};
    tb.fsStyle = BTNS_SEP;
    if (toolbar)
        SendMessageA(toolbar, TB_ADDBUTTONSA, 1, LPARAM(&tb));
}

// The tooltip reads the text through the stored pointer, so tip and wide must stay alive and
// unchanged while it shows. ButtonStrip passes the strings stored in its button list.
bool tooltip_text(NMHDR *n, const std::string &tip, const std::wstring &wide) {
    if (n->code == TTN_GETDISPINFOA)
        reinterpret_cast<NMTTDISPINFOA *>(n)->lpszText = const_cast<char *>(tip.c_str());
    else if (n->code == TTN_GETDISPINFOW)
        reinterpret_cast<NMTTDISPINFOW *>(n)->lpszText = const_cast<wchar_t *>(wide.c_str());
    else
        return false;
    return true;
}

// ---- TImageList ----------------------------------------------------------------------------

int TImageList::alive() { return g_image_lists; }

// rt::Owned calls this when a list's handle is let go, undoing the count taken in the constructor.
void detail::image_list_release(HIMAGELIST h) {
    ImageList_Destroy(h);
    --g_image_lists;
}

TImageList::TImageList(int width, int height)
    : hImageList(ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 2, 2)), width(width),
      height(height) {
    RT_CLASS("TIMAGELIST");
    // Only a list that was actually created is counted.
    if (hImageList)
        ++g_image_lists;
}

int TImageList::Add(const std::string &bitmap_res, COLORREF mask) {
    if (!hImageList)
        return -1;
    // The list keeps its own copy: the bitmap goes at once.
    TBitmapRes bmp(bitmap_res);
    if (!bmp.hBitmap)
        return -1;
    // The new image's index, or -1 when ImageList_AddMasked fails.
    return ImageList_AddMasked(hImageList, bmp.hBitmap, mask);
}

// ---- ButtonStrip ---------------------------------------------------------------------------

ButtonStrip::~ButtonStrip() {
    // The window may already be gone with its parent, hence IsWindow before DestroyWindow.
    if (hWnd && IsWindow(hWnd))
        DestroyWindow(hWnd);
}

void ButtonStrip::make(HWND parent, HWND notify, DWORD style, int btn_w, int btn_h) {
    hWnd = make_toolbar(parent, notify, style, images_, btn_w, btn_h);
}

void ButtonStrip::AddButton(int image, const std::string &tooltip, std::function<void()> action) {
    // Ids count up from 200 per strip. The wide copy of the tip is made once here for
    // TTN_GETDISPINFOW.
    Button b{next_id_++, tooltip, rt::wide_of(tooltip), std::move(action)};
    add_tool_button(hWnd, image, b.id);
    buttons_.push_back(std::move(b));
}

void ButtonStrip::AddSeparator() { add_tool_separator(hWnd); }

bool ButtonStrip::message(UINT m, WPARAM w, LPARAM l, LRESULT &r) {
    if (!hWnd)
        return false;
    // A toolbar click arrives as WM_COMMAND, with the toolbar's handle in lParam and the button id
    // in the low word of wParam.
    if (m == WM_COMMAND && HWND(l) == hWnd) {
        for (auto &b : buttons_)
            if (b.id == LOWORD(w)) {
                auto action = b.action; // the action may end the window and this bar
                if (action)
                    action();
                r = 0;
                return true;
            }
        // An unknown id from this toolbar is left for other handlers.
        return false;
    }
    if (m != WM_NOTIFY)
        return false;
    auto *nm = reinterpret_cast<NMHDR *>(l);
    // TRUE tells the toolbar the right click was handled, so no default processing follows.
    if (nm->hwndFrom == hWnd && nm->code == UINT(NM_RCLICK)) {
        r = TRUE; // a right click does nothing
        return true;
    }
    // Tooltip requests come from the toolbar's tooltip window, and idFrom carries the button id.
    HWND tips = HWND(SendMessageA(hWnd, TB_GETTOOLTIPS, 0, 0));
    if (!tips || nm->hwndFrom != tips)
        return false;
    for (auto &b : buttons_) {
        if (UINT_PTR(b.id) != nm->idFrom)
            continue;
        if (!tooltip_text(nm, b.tip, b.wtip))
            return false;
        r = 0;
        return true;
    }
    return false;
}

// ---- TReBar, TToolBar ----------------------------------------------------------------------

TReBar &TReBar::New(TWindow &wnd) {
    RT_CLASS(class_name);
    auto bar = std::make_unique<TReBar>();
    // CCS_TOP docks the rebar along the top edge of the window.
    bar->hWnd = make_rebar(wnd.hWnd, CCS_TOP);
    return wnd.add(std::move(bar));
}

bool TReBar::message(UINT, WPARAM, LPARAM, LRESULT &) { return false; }

void TReBar::InsertBand(HWND child, int height) {
    // No gripper, so the band cannot be dragged; the child edge leaves a margin around the child.
    insert_band(hWnd, child, RBBS_NOGRIPPER | RBBS_CHILDEDGE, height);
}

int TReBar::height() const {
    RECT r{};
    // A hidden rebar takes no height.
    if (!hWnd || !IsWindowVisible(hWnd) || !GetWindowRect(hWnd, &r))
        return 0;
    return r.bottom - r.top;
}

TToolBar &TToolBar::New(TWindow &wnd, TReBar &bar, int btn_w, int btn_h, TImageList &&images) {
    RT_CLASS(class_name);
    auto tb = std::unique_ptr<TToolBar>(new TToolBar);
    tb->images_ = std::move(images);
    // Placed in the rebar when it exists, else in the window itself; either way the window
    // receives the notifications. CCS_NORESIZE and CCS_NOPARENTALIGN leave the sizing to the band.
    tb->make(bar.hWnd ? bar.hWnd : wnd.hWnd, wnd.hWnd,
             CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN | TBSTYLE_TRANSPARENT, btn_w, btn_h);
    return wnd.add(std::move(tb));
}

// ---- TBar ----------------------------------------------------------------------------------

TBar &TBar::New(TWindow &wnd, int btn_w, int btn_h, int bmp_w, int bmp_h) {
    RT_CLASS(class_name);
    auto bar = std::unique_ptr<TBar>(new TBar);
    // The list of the bitmap size replaces the 1x1 default before make, since make_toolbar reads
    // its width and height.
    bar->images_ = TImageList(bmp_w, bmp_h);
    bar->make(wnd.hWnd, wnd.hWnd, CCS_TOP, btn_w, btn_h);
    return wnd.add(std::move(bar));
}

void TBar::AddBtnBmp(const std::string &bitmap_res, const std::string &tooltip, std::function<void()> action,
                     bool group) {
    // The separator before the button makes the gap.
    if (group)
        AddSeparator();
    int image = images_.Add(bitmap_res);
    AddButton(image, tooltip, std::move(action));
    // TB_AUTOSIZE after each button fits the bar to its new contents.
    if (hWnd)
        SendMessageA(hWnd, TB_AUTOSIZE, 0, 0);
}

int TBar::height() const {
    RECT r{};
    // Unlike TReBar::height, a hidden bar still reports its height.
    if (!hWnd || !GetWindowRect(hWnd, &r))
        return 0;
    return r.bottom - r.top;
}

} // namespace kit
