// The notification popup that slides up above the task bar, and the timed end of the program.
#include <windows.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/tovix_base.hpp"
#include "kit/ui/controls.hpp"
#include "kit/ui/dialog.hpp"
#include "kit/ui/look.hpp"
#include "kit/ui/timer.hpp"
#include "kit/ui/window.hpp"
#include "rt/frame.hpp"
#include "rt/number.hpp"
#include "system/fwvarie.hpp"
#include "system/fwvarie_format.hpp"

namespace {

// A popup with what it holds until it closes: its font, its brush and its timer.
struct Popup {
    Popup(const std::string &cBmpRes) : font("ARIAL", 0, -12, true), brush(cBmpRes) {
        if (!brush.hBrush)
            plain = kit::GdiObject<HBRUSH>(CreateSolidBrush(fwvarie::tray_plain_background));
    }
    ~Popup() { end_now(); }
    // The window and its timer go now, without asking the close permission; before what they
    // draw with.
    void end_now() {
        timer.reset();
        dlg.reset();
    }
    HBRUSH background() const { return brush.hBrush ? brush.hBrush : plain; }

    kit::TFont font;
    kit::TBrush brush;
    kit::GdiObject<HBRUSH> plain; // when the bitmap is missing
    std::unique_ptr<kit::TDialog> dlg;
    std::unique_ptr<kit::TTimer> timer;
};

// The popups and the timed end, with one owner: made at their first use and gone at the end of
// the program, after the popups still open have ended while the lists they leave are still here.
struct Trays {
    ~Trays() {
        ending = true;
        end_timer.reset();
        while (!open.empty()) {
            std::shared_ptr<Popup> p = open.back();
            p->end_now(); // its window's end takes it off the list
            std::erase(open, p);
        }
        gone.clear();
        sweep.reset();
    }
    // Popups on screen, and those whose window is gone, freed from a later tick of the queue: a
    // popup ends inside its own window's and timer's callbacks.
    std::vector<std::shared_ptr<Popup>> open, gone;
    std::unique_ptr<kit::TTimer> sweep; // made at the first popup gone
    // The one timer of the program's timed end.
    std::unique_ptr<kit::TTimer> end_timer;
    long long end_due = 0; // when it ends the program, by GetTickCount64
    bool ending = false;
};

Trays &trays() {
    static Trays t;
    return t;
}

void forget(Popup *p) {
    Trays &t = trays();
    for (auto it = t.open.begin(); it != t.open.end(); ++it)
        if (it->get() == p) {
            t.gone.push_back(std::move(*it));
            t.open.erase(it);
            break;
        }
    if (!t.ending && !t.gone.empty()) {
        if (!t.sweep)
            t.sweep = std::make_unique<kit::TTimer>(0, [] {
                trays().sweep->End();
                auto gone = std::move(trays().gone);
                gone.clear();
            });
        t.sweep->Activate(); // a sweep already waiting stays as it is
    }
}

// A close request: granted or refused by the dialog's close permission.
void ask_close(kit::TDialog &dlg) {
    if (dlg.hWnd)
        SendMessageA(dlg.hWnd, WM_CLOSE, 0, 0);
}

// A popup whose window was not made is no popup on screen: it goes with its caller's references.
class DropUnlessShown {
public:
    explicit DropUnlessShown(Popup *p) : p_(p) {}
    ~DropUnlessShown() {
        if (!p_->dlg->hWnd)
            std::erase_if(trays().open, [this](const std::shared_ptr<Popup> &q) { return q.get() == p_; });
    }
    DropUnlessShown(const DropUnlessShown &) = delete;
    DropUnlessShown &operator=(const DropUnlessShown &) = delete;

private:
    Popup *p_;
};

} // namespace

int fwvarie::open_trays() { return int(trays().open.size() + trays().gone.size()); }

// The popup opens out of sight below the work area; its timer lifts it into view.
void MSGTRAY(const std::string &cMsg, std::function<void()> bAction, std::function<bool()> bValid,
             std::optional<std::string> cCaption, std::optional<double> nSecs,
             std::optional<std::string> cBmpRes, std::optional<int> nWidth, std::optional<int> nHeight,
             std::optional<int> nMargin, rt::Site rt_site) {
    RT_FRAME("MSGTRAY");
    RT_PARAMS(cMsg, bAction, bValid, cCaption, nSecs, cBmpRes, nWidth, nHeight, nMargin);
    // The work area's right and bottom edges. The full-screen client height plus a caption
    // gives the same bottom only with the task bar at the bottom, and not under Wine, whose
    // full-screen height runs past the screen.
    const RECT work = kit::WORKAREA();
    const int W = work.right;
    const int H = work.bottom;
    HWND hWndPrev = kit::GETACTIVEWINDOW();
    const auto nWndPrev = reinterpret_cast<std::uintptr_t>(hWndPrev); // a handle shows as its number
    RT_LOCALS(W, H, nWndPrev);
    if (!bAction)
        bAction = [] {};
    if (!bValid)
        bValid = [] { return true; };
    const std::string caption = cCaption.value_or(fwvarie::tray_caption(cMsg));
    const double secs = nSecs.value_or(10);
    const int width = nWidth.value_or(300), height = nHeight.value_or(150), margin = nMargin.value_or(50);

    auto popup = std::make_shared<Popup>(cBmpRes.value_or("MsgTray"));
    RT_LOCALS(popup->font, popup->brush, popup->dlg);
    fwvarie::TrayRect r = fwvarie::tray_start_rect(W, H, width, height);
    popup->dlg = std::make_unique<kit::TDialog>(r.top, r.left, r.right - r.left, r.bottom - r.top, caption,
                                                WS_POPUP, popup->background(), popup->font.hFont, true);
    kit::TDialog &dlg = *popup->dlg;
    dlg.unit = 2; // the program's dialogs lay out their controls on a grid of two pixels
    fwvarie::TrayRect label = fwvarie::tray_label_rect(width, height, margin);
    kit::TSay::New(dlg, label.top, label.left, cMsg, label.right - label.left, label.bottom - label.top,
                   popup->font.hFont, true, RGB(0, 0, 128));
    dlg.bValid = bValid;
    dlg.bLClicked = [&dlg, bAction] {
        RT_BLOCK("(b)MSGTRAY");
        auto action = bAction; // the close may free the popup with its copy
        ask_close(dlg);
        RT_CALL(action());
    };
    Popup *raw = popup.get();
    dlg.bEnded = [raw] {
        RT_BLOCK("(b)MSGTRAY");
        forget(raw);
    };
    trays().open.push_back(popup);
    DropUnlessShown drop(raw);
    dlg.Activate(
        false,
        [&dlg, secs, H, W, width, height, hWndPrev] {
            RT_BLOCK("(b)MSGTRAY");
            MSGTRAYTIMER(dlg, secs, H - height, W - width - 5, height, hWndPrev);
        },
        false);
}

void MSGTRAYTIMER(kit::TDialog &oDlg, double nSecs, int nTop, int nLeftPos, int nHeight, HWND hWndPrev,
                  rt::Site rt_site) {
    RT_FRAME("MSGTRAYTIMER");
    const auto nWndPrev = reinterpret_cast<std::uintptr_t>(hWndPrev);
    RT_PARAMS(oDlg, nSecs, nTop, nLeftPos, nHeight, nWndPrev);
    auto k = std::make_shared<int>(0);
    RT_LOCALS(k);
    Popup *owner = nullptr;
    for (auto &p : trays().open)
        if (p->dlg.get() == &oDlg)
            owner = p.get();
    if (!owner || !oDlg.hWnd)
        return;
    // Whole ticks: the close test compares integers.
    const long close_tick = rt::to_integer<long>(std::ceil(nSecs * 20));
    kit::TDialog *dlg = &oDlg;
    owner->timer = std::make_unique<kit::TTimer>(
        50,
        [=] {
            RT_BLOCK("(b)MSGTRAYTIMER");
            RT_LOCALS(k);
            int step = ++*k;
            fwvarie::TrayTick t = fwvarie::tray_tick(step, nTop, nHeight);
            if (t.move) {
                dlg->Move(t.top, nLeftPos);
                dlg->Refresh();
            }
            if (t.raise) {
                kit::SETWINDOWPOS(dlg->hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
                if (hWndPrev && IsWindow(hWndPrev))
                    kit::SETACTIVEWINDOW(hWndPrev);
            }
            if (step >= close_tick)
                RT_CALL(ask_close(*dlg));
        },
        oDlg.hWnd);
    owner->timer->Activate();
}

// A blank delay (none, or 0) ends the program at once. An end asked for already stands: a later
// request can bring it nearer, never put it off.
void FINEPRGSEC(std::optional<double> nSecs, rt::Site rt_site) {
    RT_FRAME("FINEPRGSEC");
    RT_PARAMS(nSecs);
    kit::TWindow *main = kit::WNDMAIN();
    RT_LOCALS(main);
    Trays &t = trays();
    if (!nSecs || *nSecs == 0 || !main || !main->hWnd) {
        t.end_timer.reset();
        FINEPROG();
        return;
    }
    const int ms = rt::to_integer<int>(std::round(*nSecs * 1000));
    const long long due = static_cast<long long>(GetTickCount64()) + ms;
    if (t.end_timer && t.end_timer->active() && t.end_due <= due)
        return;
    // One tick is enough: the main window's close ends the program.
    t.end_due = due;
    t.end_timer = std::make_unique<kit::TTimer>(
        ms,
        [] {
            RT_BLOCK("(b)FINEPRGSEC");
            trays().end_timer->End();
            FINEPROG();
        },
        main->hWnd);
    t.end_timer->Activate();
}
