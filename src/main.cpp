// The start-up order of one run.
#include <windows.h>

#include "app/tovix.hpp"
#include "errors/errsysw.hpp"
#include "kit/sys/program.hpp"
#include "rt/args.hpp"
#include "rt/exit.hpp"
#include "rt/fault.hpp"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    rt::init_args();   // 1. the runtime's defaults and the command-line arguments
    rt::init_faults(); //    (2. module state: the static initialisers have run)
    ERRORSYS();        // 3. from here on a run-time error goes to the error handler
    rt::init_ole();    // 4.
    rt::add_exit_proc(EXITAPP);
    INITAPP(); // 5. start-up procedures: the program's, then the kit's
    kit::init_kit();
    MAIN();             // 6.
    rt::quit_request(); // 0, unless a list file could not be written
}
