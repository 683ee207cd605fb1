/*
 * Starts and runs the program: INITAPP creates a named mutex that only marks the program as
 * running, and EXITAPP closes it. MAIN makes the main window and activates it iconized; its init
 * callback runs INITOVIX and then ends the window, so all the work happens inside that one
 * callback. INITOVIX compares the first argument without regard to case: UNINSTALL returns at
 * once, CONTACT goes to support mail, -L runs LISTALL with the file and text of arguments 2 and 3,
 * -K runs KILLAPP with the text of argument 2, and anything else shows the logo.
 */
#include "app/tovix.hpp"

#include "core/tovix_base.hpp"
#include "core/tovix_kill.hpp"
#include "core/tovix_logo.hpp"
#include "mail/fwmail.hpp"
#include "rt/args.hpp"
#include "rt/classes.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"

std::unique_ptr<TMutex> oAppMutex;
static const rt::StaticsNote module_statics(oAppMutex);

void INITAPP() {
    RT_FRAME("INITAPP");
    // Only marks that the program runs: a mutex that already exists is no reason to stop.
    oAppMutex = std::make_unique<TMutex>();
    oAppMutex->Create(nullptr, false, "Tovix");
}

void EXITAPP() {
    RT_FRAME("EXITAPP");
    if (oAppMutex)
        oAppMutex->Close();
}

void MAIN() {
    RT_FRAME("MAIN");
    CHECKERRLOG();
    oMainWnd = kit::TWindow::New("Tovix rel. " + cRelease,
                                 WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    auto wnd = oMainWnd;
    kit::TWindow *raw = wnd.get();
    // Restored and painted, it hides itself; minimised it keeps only its task-bar button.
    wnd->bPainted = [raw] { ShowWindow(raw->hWnd, SW_HIDE); };
    wnd->bInit = [] {
        RT_BLOCK("(b)MAIN");
        INITOVIX();
        if (oMainWnd)
            oMainWnd->End();
    };
    wnd->Activate("ICONIZED");
}

void INITOVIX(rt::Site rt_site) {
    RT_FRAME("INITOVIX");
    std::string cArg1 = rt::upper(rt::arg(1));
    const std::string &cArg2 = rt::arg(2);
    const std::string &cArg3 = rt::arg(3);
    bool lAuto = false;
    RT_LOCALS(cArg1, cArg2, cArg3, lAuto);
    if (rt::begins_with(cArg1, "UNINSTALL"))
        return;
    if (rt::begins_with(cArg1, "CONTACT")) {
        EMAILSUPPORT();
        return;
    }
    if (rt::begins_with(cArg1, "-L")) {
        cListFile = FIXLISTFILE(rt::warg(2));
        lAuto = true;
        cSearchText = rt::warg(3);
    }
    if (rt::begins_with(cArg1, "-K")) {
        cSearchText = rt::warg(2);
        // -K needs a non-blank text: "tovix -K" alone falls through to the logo, while -L goes
        // ahead even with no text.
        lAuto = !rt::is_blank(rt::warg(2));
    }
    if (!lAuto) {
        QELLOGO("LogSShot");
        return;
    }
    if (rt::begins_with(cArg1, "-L"))
        LISTALL(true);
    else
        KILLAPP(true);
}
