// Shows the popup or the browser window for scripts/screens.sh:
//   traydemo tray [BITMAP]   the popup (its own background when BITMAP is left out), 8 seconds
//   traydemo browser         the browser window on an empty page, until it is closed
#include <windows.h>

#include <string>

#include "core/tovix_base.hpp"
#include "kit/ui/running.hpp"
#include "kit/ui/timer.hpp"
#include "rt/args.hpp"
#include "rt/exit.hpp"
#include "system/fwie.hpp"
#include "system/fwvarie.hpp"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    rt::init_args();
    rt::init_ole();
    const std::string mode = rt::arg(1), bitmap = rt::arg(2);
    oMainWnd = kit::TWindow::New("Tovix rel. 1.3", WS_OVERLAPPEDWINDOW);
    {
        kit::LoopScope running; // the activation returns: this program serves its windows itself
        oMainWnd->Activate("ICONIZED");
    }
    if (mode == "tray") {
        MSGTRAY("New version available\r\nTovix 1.4 can be downloaded now.", {}, {}, std::nullopt, 8,
                bitmap.empty() ? std::nullopt : std::optional<std::string>(bitmap));
        kit::SYSWAIT(9);
    } else if (mode == "browser") {
        IENAVIGATE("about:blank", "Tovix browser window");
    }
    rt::quit(0);
}
