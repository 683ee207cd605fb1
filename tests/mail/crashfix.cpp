// A build of the program that can end abnormally: "crashfix CRASH" starts like tovix.exe, runs
// the first step of MAIN and then faults, so the program's own error handler writes the error
// log of this file; any other command line is tovix.exe's own run.
#include <windows.h>

#include "core/tovix.hpp"
#include "errors/errsysw.hpp"
#include "kit/program.hpp"
#include "mail/fwmail.hpp"
#include "rt/args.hpp"
#include "rt/exit.hpp"
#include "rt/fault.hpp"
#include "rt/frame.hpp"

namespace {
void CRASHNOW() {
    RT_FRAME("CRASHNOW");
    RT_LINE();
    *static_cast<volatile int *>(nullptr) = 1;
}
} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    rt::init_args();
    rt::init_faults();
    ERRORSYS();
    rt::init_ole();
    rt::add_exit_proc(EXITAPP);
    INITAPP();
    kit::init_kit();
    if (rt::arg(1) == "CRASH") {
        RT_FRAME("MAIN");
        CHECKERRLOG();
        CRASHNOW();
    } else {
        MAIN();
    }
    rt::quit(0);
}
