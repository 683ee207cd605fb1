// The dialog: List, Kill and Close on the program's picture.
#include "core/tovix.hpp"
#include "kit/dialog.hpp"
#include "rt/frame.hpp"

namespace {
// The controls sit on a grid of 2 x 2 pixels: at one pixel per unit the fonts would not fit
// their controls (a 16-pixel font in a label 10 pixels high, button texts cut off).
constexpr int unit = 2;
} // namespace

// Shows the borderless dialog modally, centred on the screen, until Close or Escape. Its
// fonts and background brush are released once it has closed.
void QELLOGO(const std::string &cBrushRes) {
    RT_FRAME("QELLOGO");
    kit::TFont oFontL("MS Sans Serif", 0, -16, true);
    kit::TFont oFontS("MS Sans Serif", 0, -8, false);
    kit::TBrush oBrush(cBrushRes);
    {
        kit::TDialog oDlg(0, 0, 253, 398, "Tovix - GUI Dialog", WS_POPUP | DS_SYSMODAL, oBrush.hBrush,
                          oFontL.hFont, true);
        kit::TBitmap::New(oDlg, 0, 0, "WizTit", 170 * unit, 40 * unit);
        kit::TSay::New(oDlg, 15 * unit, 170 * unit, cRelease, 28 * unit, 10 * unit, nullptr, true,
                       RGB(255, 255, 255));
        kit::TButton::New(oDlg, 108 * unit, 5 * unit, "&List", 43 * unit, 11 * unit, oFontS.hFont,
                          [] { LISTALL(); });
        kit::TButton::New(oDlg, 108 * unit, 53 * unit, "&Kill", 43 * unit, 11 * unit, oFontS.hFont,
                          [] { KILLAPP(); });
        kit::TButton::New(oDlg, 108 * unit, 149 * unit, "&Close", 43 * unit, 11 * unit, oFontS.hFont,
                          [&oDlg] { oDlg.End(); });
        oDlg.Activate(true);
    }
    oFontL.End();
    oFontS.End();
    oBrush.End();
}
