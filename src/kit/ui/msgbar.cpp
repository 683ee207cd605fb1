/*
 * Builds a status bar at the dialog's bottom edge, with the message in its first part. With
 * lKeybrd, Adjust adds three fixed parts for Num, Caps and Ins, and show_keys fills them. A 300 ms
 * timer repeats show_keys until the bar's window is gone or replaced.
 */
#include "kit/ui/msgbar.hpp"

#include <commctrl.h>

#include "kit/ui/bars.hpp"
#include "kit/ui/tasks.hpp"
#include "rt/classes.hpp"

namespace kit {

namespace {
constexpr int key_part_width = 46;
constexpr int key_timer_ms = 300;
} // namespace

TMsgBar &TMsgBar::New(TDialog &dlg, const std::string &cMsgDef, bool lKeybrd, int id, rt::Site rt_site) {
    RT_FRAME("TMSGBAR:NEW", cMsgDef, lKeybrd);
    auto *b = new TMsgBar(dlg);
    b->cMsgDef = cMsgDef;
    b->lKeybrd = lKeybrd;
    adopt(b, id);
    return *b;
}

void TMsgBar::create() {
    init_bar_classes();
    make(STATUSCLASSNAMEA, cMsgDef, SBARS_SIZEGRIP);
    if (!hWnd)
        return;
    Adjust();
    if (lKeybrd) {
        show_keys();
        // The lock keys change in any window: their states are looked at now and then, while the
        // bar's window lives.
        HWND bar = hWnd;
        // The handle is captured so that a timer left over from an earlier window stops itself
        // instead of writing into a new one.
        key_timer_ = std::make_unique<TTimer>(key_timer_ms, [this, bar] {
            if (hWnd == bar && IsWindow(bar))
                show_keys();
            else
                key_timer_->End();
        });
        key_timer_->Activate();
    }
}

void TMsgBar::Adjust() {
    if (!hWnd)
        return;
    // A WM_SIZE with zero arguments makes the status bar place itself along its parent again,
    // before its width is read.
    SendMessageA(hWnd, WM_SIZE, 0, 0);
    RECT r;
    GetClientRect(hWnd, &r);
    int parts[4];
    int n = 1;
    if (lKeybrd) {
        int grip = GetSystemMetrics(SM_CXVSCROLL);
        // Part edges run from the right: a client width of 600 and a grip of 17 give 445, 491 and
        // 537, and -1 makes the last part run to the edge.
        parts[0] = r.right - grip - 3 * key_part_width;
        parts[1] = parts[0] + key_part_width;
        parts[2] = parts[1] + key_part_width;
        parts[3] = -1;
        n = 4;
    } else {
        parts[0] = -1;
    }
    SendMessageA(hWnd, SB_SETPARTS, WPARAM(n), LPARAM(parts));
}

void TMsgBar::SetMsg(const std::string &cText) {
    if (hWnd)
        SetWindowTextA(hWnd, cText.empty() ? cMsgDef.c_str() : cText.c_str());
}

std::string TMsgBar::Msg() const { return hWnd ? window_caption(hWnd) : ""; }

void TMsgBar::show_keys() {
    const struct {
        int vk;
        const char *name;
    } keys[] = {{VK_NUMLOCK, "Num"}, {VK_CAPITAL, "Caps"}, {VK_INSERT, "Ins"}};
    for (int i = 0; i < 3; ++i) {
        // The low bit of GetKeyState is the key's toggle state. A part's text is set only when it
        // differs, so a tick with no change leaves the part alone.
        const char *text = (GetKeyState(keys[i].vk) & 1) ? keys[i].name : "";
        char now[16] = "";
        SendMessageA(hWnd, SB_GETTEXTA, WPARAM(i + 1), LPARAM(now));
        if (strcmp(now, text) != 0)
            SendMessageA(hWnd, SB_SETTEXTA, WPARAM(i + 1), LPARAM(text));
    }
}

} // namespace kit
