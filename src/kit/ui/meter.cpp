#include "kit/ui/meter.hpp"
#include "kit/ui/controls.hpp"

#include "kit/ui/timer.hpp"
#include "rt/frame.hpp"

namespace kit {

void MSGMETER(const MeterAction &action, const std::string &cText, const std::string &cTitle) {
    RT_FRAME("MSGMETER");
    RT_PARAMS(cText, cTitle);
    TDialog oDlg(0, 0, 300, 90, cTitle, DS_MODALFRAME | WS_POPUP | WS_CAPTION);
    oDlg.unit = 2;
    oDlg.client_size = true;
    bool lEnd = false;
    TSay &oText = TSay::New(oDlg, 5, 6, cText, 138, 10);
    TMeter &oMeter = TMeter::New(oDlg, 18, 6, 138, 8);
    TButton::New(
        oDlg, 31, 50, "&Cancel", 50, 12, nullptr, [&lEnd] { lEnd = true; }, false, IDCANCEL);
    // The dialog is up and its loop runs: the action starts at the first tick, inside that loop.
    TTimer start(0, [&] {
        start.End();
        if (!oDlg.hWnd)
            return;
        action(oMeter, oText, oDlg, lEnd);
        oDlg.End(IDOK);
    });
    oDlg.Activate(true, [&] { start.Activate(); });
}

} // namespace kit
