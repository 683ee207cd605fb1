// A program that ends itself through FINEPRGSEC, started the way Tovix starts.
//   trayend MODE FILE     MODE: a number of seconds, or several joined by "," (one request each,
//                         in that order), "now" (no delay), "early" (before the main window
//                         exists), "return" (a popup open and an end asked for when the program
//                         returns from its start procedure). FILE gets one line from the last
//                         exit procedure, or from the last function run at the return.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/tovix.hpp"
#include "kit/ui/syswait.hpp"
#include "rt/args.hpp"
#include "rt/exit.hpp"
#include "rt/file.hpp"
#include "rt/text.hpp"
#include "system/fwvarie.hpp"

namespace {

const char *const popup_caption = "trayend popup";

bool popup_open() {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        char text[64] = "";
        GetWindowTextA(h, text, sizeof text);
        if (pid == GetCurrentProcessId() && std::string(text) == popup_caption)
            return true;
    }
    return false;
}

bool g_had_popup = false;

// Runs after every static object made later is gone.
void at_return() {
    rt::write_whole_file(rt::arg(2), !g_had_popup   ? "no popup"
                                     : popup_open() ? "returned, popup open"
                                                    : "returned, popup gone");
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    rt::init_args();
    const std::string mode = rt::arg(1), file = rt::arg(2);
    if (mode == "return")
        std::atexit(at_return);
    rt::init_ole();
    rt::add_exit_proc(EXITAPP);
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
        if (mode == "now") {
            FINEPRGSEC();
        } else if (mode == "return") {
            MSGTRAY(popup_caption, {}, {}, std::nullopt, 30);
            FINEPRGSEC(30);
            kit::SYSWAIT(0.5);
            PostQuitMessage(0);
        } else {
            std::istringstream in(mode);
            for (std::string secs; std::getline(in, secs, ',');)
                FINEPRGSEC(std::stod(secs));
        }
    };
    oMainWnd->Activate("ICONIZED");
    if (mode == "return") {
        g_had_popup = popup_open();
        return 0;
    }
    rt::quit(0);
}
