// The start-up order of one run.
#include <windows.h>

#include "core/tovix.hpp"
#include "rt/args.hpp"
#include "rt/exit.hpp"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    rt::init_args();
    rt::init_ole();
    rt::add_exit_proc(EXITAPP);
    INITAPP();
    MAIN();
    rt::quit(0);
}
