#include "kit/ui/controls.hpp"

#include "rt/classes.hpp"

namespace kit {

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
    if (hWnd) {
        InvalidateRect(hWnd, nullptr, FALSE);
        UpdateWindow(hWnd);
    }
}

void TMeter::draw(const DRAWITEMSTRUCT &di) {
    RECT r = di.rcItem;
    FillRect(di.hDC, &r, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(di.hDC, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    if (total_ > 0 && pos_ > 0) {
        int inner = r.right - r.left - 2;
        int filled = pos_ >= total_ ? inner : int((long long)inner * pos_ / total_);
        RECT f{r.left + 1, r.top + 1, r.left + 1 + filled, r.bottom - 1};
        FillRect(di.hDC, &f, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
}

} // namespace kit
