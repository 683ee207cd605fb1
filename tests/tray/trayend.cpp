// A program that ends itself through FINEPRGSEC, started the way Tovix starts.
//   trayend MODE FILE     MODE: a number of seconds, "now" (no delay), "early" (before the main
//                         window exists). FILE gets one line from the last exit procedure.
#include <windows.h>

#include <string>

#include "core/tovix.hpp"
#include "rt/args.hpp"
#include "rt/exit.hpp"
#include "rt/file.hpp"
#include "rt/text.hpp"
#include "system/fwvarie.hpp"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    rt::init_args();
    rt::init_ole();
    rt::add_exit_proc(EXITAPP);
    const std::string mode = rt::arg(1), file = rt::arg(2);
    // Runs after EXITAPP: tells whether the mutex is gone by then.
    rt::add_exit_proc([file] {
        HANDLE m = OpenMutexA(SYNCHRONIZE, FALSE, "Tovix");
        rt::write_whole_file(file, m ? "exit procedures ran, mutex held" : "exit procedures ran, mutex gone");
        if (m)
            CloseHandle(m);
    });
    INITAPP();
    if (mode == "early")
        FINEPRGSEC();
    oMainWnd = kit::TWindow::New("trayend main", WS_OVERLAPPEDWINDOW);
    oMainWnd->bInit = [mode] {
        if (mode == "now")
            FINEPRGSEC();
        else
            FINEPRGSEC(std::stod(mode));
    };
    oMainWnd->Activate("ICONIZED");
    rt::quit(0);
}
