// The notification popup that slides up above the task bar, and the timed end of the program.
#include <windows.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/tovix.hpp"
#include "kit/dialog.hpp"
#include "kit/timer.hpp"
#include "kit/winapi.hpp"
#include "rt/frame.hpp"
#include "system/fwvarie.hpp"
#include "system/fwvarie_format.hpp"

namespace {

// A popup with what it holds until it closes: its font, its brush and its timer.
struct Popup {
    Popup(const std::string &cBmpRes) : font("ARIAL", 0, -12, true), brush(cBmpRes) {
        if (!brush.hBrush)
            plain = kit::GdiObject<HBRUSH>(CreateSolidBrush(fwvarie::tray_plain_background));
    }
    ~Popup() {
        // The window and its timer go before what they draw with.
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

// Popups on screen, and those whose window is gone, freed from a later tick of the queue: a
// popup ends inside its own window's and timer's callbacks.
std::vector<std::shared_ptr<Popup>> g_open, g_gone;
UINT_PTR g_sweep = 0;

void CALLBACK sweep(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_sweep = 0;
    auto gone = std::move(g_gone);
    gone.clear();
}

void forget(Popup *p) {
    for (auto it = g_open.begin(); it != g_open.end(); ++it)
        if (it->get() == p) {
            g_gone.push_back(std::move(*it));
            g_open.erase(it);
            break;
        }
    if (!g_sweep)
        g_sweep = SetTimer(nullptr, 0, 0, sweep);
}

// A close request: granted or refused by the dialog's close permission.
void ask_close(kit::TDialog &dlg) {
    if (dlg.hWnd)
        SendMessageA(dlg.hWnd, WM_CLOSE, 0, 0);
}

// The one timer of the program's timed end.
std::unique_ptr<kit::TTimer> g_end_timer;

} // namespace

int fwvarie::open_trays() { return int(g_open.size() + g_gone.size()); }

// The popup opens out of sight below the work area; its timer lifts it into view.
void MSGTRAY(const std::string &cMsg, std::function<void()> bAction, std::function<bool()> bValid,
             std::optional<std::string> cCaption, std::optional<double> nSecs, std::optional<std::string> cBmpRes,
             std::optional<int> nWidth, std::optional<int> nHeight, std::optional<int> nMargin,
             std::source_location at) {
    RT_FRAME_AT("MSGTRAY", at);
    RT_PARAMS(cMsg, bAction, bValid, cCaption, nSecs, cBmpRes, nWidth, nHeight, nMargin);
    // The work area's right and bottom edges. The full-screen client height plus a caption
    // gives the same bottom only with the task bar at the bottom, and not under Wine, whose
    // full-screen height runs past the screen.
    const RECT work = kit::WORKAREA();
    const int W = work.right;
    const int H = work.bottom;
    HWND hWndPrev = kit::GETACTIVEWINDOW();
    RT_LOCALS(W, H);
    if (!bAction)
        bAction = [] {};
    if (!bValid)
        bValid = [] { return true; };
    const std::string caption = cCaption.value_or(fwvarie::tray_caption(cMsg));
    const double secs = nSecs.value_or(10);
    const int width = nWidth.value_or(300), height = nHeight.value_or(150), margin = nMargin.value_or(50);

    auto popup = std::make_shared<Popup>(cBmpRes.value_or("MsgTray"));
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
        auto action = bAction; // the close may free the popup with its copy
        ask_close(dlg);
        action();
    };
    Popup *raw = popup.get();
    dlg.bEnded = [raw] { forget(raw); };
    g_open.push_back(popup);
    dlg.Activate(false, [&dlg, secs, H, W, width, height, hWndPrev] {
        MSGTRAYTIMER(dlg, secs, H - height, W - width - 5, height, hWndPrev);
    }, false);
}

void MSGTRAYTIMER(kit::TDialog &oDlg, double nSecs, int nTop, int nLeftPos, int nHeight, HWND hWndPrev,
                  std::source_location at) {
    RT_FRAME_AT("MSGTRAYTIMER", at);
    RT_PARAMS(oDlg, nSecs, nTop, nLeftPos, nHeight);
    Popup *owner = nullptr;
    for (auto &p : g_open)
        if (p->dlg.get() == &oDlg)
            owner = p.get();
    if (!owner || !oDlg.hWnd)
        return;
    auto k = std::make_shared<int>(0);
    // Whole ticks: the close test compares integers.
    const long close_tick = long(std::ceil(nSecs * 20));
    kit::TDialog *dlg = &oDlg;
    owner->timer = std::make_unique<kit::TTimer>(50, [=] {
        RT_BLOCK("(b)MSGTRAYTIMER");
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
            ask_close(*dlg);
    }, oDlg.hWnd);
    owner->timer->Activate();
}

void FINEPRGSEC(std::optional<double> nSecs, std::source_location at) {
    RT_FRAME_AT("FINEPRGSEC", at);
    RT_PARAMS(nSecs);
    kit::TWindow *main = kit::WNDMAIN();
    if (!nSecs || !main || !main->hWnd) {
        FINEPROG();
        return;
    }
    // One tick is enough: the main window's close ends the program.
    g_end_timer = std::make_unique<kit::TTimer>(int(std::lround(*nSecs * 1000)), [] {
        RT_BLOCK("(b)FINEPRGSEC");
        g_end_timer->End();
        FINEPROG();
    }, main->hWnd);
    g_end_timer->Activate();
}
