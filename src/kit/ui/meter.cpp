#include "kit/ui/meter.hpp"

#include <map>

#include "rt/callback.hpp"
#include "rt/frame.hpp"

namespace kit {

namespace {

// The action waiting to run in each open progress dialog, by its window.
std::map<HWND, std::function<void()>> &pending() {
    static std::map<HWND, std::function<void()>> m;
    return m;
}

// The dialog is up and its loop runs: the action starts now, inside that loop.
void CALLBACK start_action(HWND hWnd, UINT, UINT_PTR id, DWORD) {
    KillTimer(hWnd, id);
    auto it = pending().find(hWnd);
    if (it == pending().end())
        return;
    std::function<void()> run = std::move(it->second);
    pending().erase(it);
    rt::callback_boundary([&] { run(); });
}

} // namespace

void MSGMETER(const MeterAction &action, const std::string &cText, const std::string &cTitle) {
    RT_FRAME("MSGMETER");
    RT_PARAMS(cText, cTitle);
    TDialog oDlg(0, 0, 300, 90, cTitle, DS_MODALFRAME | WS_POPUP | WS_CAPTION);
    oDlg.unit = 2;
    oDlg.client_size = true;
    bool lEnd = false;
    TSay &oText = TSay::New(oDlg, 5, 6, cText, 138, 10);
    TMeter &oMeter = TMeter::New(oDlg, 18, 6, 138, 8);
    TButton::New(oDlg, 31, 50, "&Cancel", 50, 12, nullptr, [&lEnd] { lEnd = true; }, false, IDCANCEL);
    oDlg.Activate(true, [&] {
        pending()[oDlg.hWnd] = [&] {
            action(oMeter, oText, oDlg, lEnd);
            oDlg.End(IDOK);
        };
        SetTimer(oDlg.hWnd, 1, 0, start_action);
    });
    pending().erase(oDlg.hWnd);
}

} // namespace kit
