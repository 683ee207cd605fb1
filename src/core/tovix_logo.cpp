// The dialog: List, Kill and Close on the program's picture.
#include "core/tovix_logo.hpp"

#include "core/tovix_base.hpp"
#include "core/tovix_kill.hpp"
#include "kit/ui/controls.hpp"
#include "kit/ui/dialog.hpp"
#include "rt/frame.hpp"

// Shows the borderless dialog modally, centred on the screen, until Close or Escape. Its
// fonts and background brush go once it has closed.
void QELLOGO(const std::string &cBrushRes, rt::Site rt_site) {
    RT_FRAME("QELLOGO", cBrushRes);
    kit::TFont oFontL("MS Sans Serif", 0, -16, true);
    kit::TFont oFontS("MS Sans Serif", 0, -8, false);
    kit::TBrush oBrush(cBrushRes);
    kit::TDialog oDlg(0, 0, 398, 253, "Tovix - GUI Dialog", WS_POPUP | DS_SYSMODAL, oBrush.hBrush,
                      oFontL.hFont, true);
    // The controls sit on a grid of 2 x 2 pixels: at one pixel per unit the fonts would not fit
    // their controls (a 16-pixel font in a label 10 pixels high, button texts cut off).
    oDlg.unit = 2;
    kit::TBitmap::New(oDlg, 0, 0, "WizTit", 170, 40);
    kit::TSay::New(oDlg, 15, 170, cRelease, 28, 10, nullptr, true, RGB(255, 255, 255));
    kit::TButton::New(oDlg, 108, 5, "&List", 43, 11, oFontS.hFont, [] {
        RT_BLOCK("(b)QELLOGO");
        LISTALL();
    });
    kit::TButton::New(oDlg, 108, 53, "&Kill", 43, 11, oFontS.hFont, [] {
        RT_BLOCK("(b)QELLOGO");
        KILLAPP();
    });
    kit::TButton::New(oDlg, 108, 149, "&Close", 43, 11, oFontS.hFont, [&oDlg] {
        RT_BLOCK("(b)QELLOGO");
        oDlg.End();
    });
    RT_LOCALS(oFontL, oFontS, oBrush, oDlg);
    oDlg.Activate(true);
}
