/*
 * Keeps the process's exit state: whether OLE was initialised, a list of exit procedures that runs
 * only once, and a stored exit code. quit runs the procedures, uninitialises OLE if it was
 * started, then ends the process with ExitProcess.
 */
#include "rt/exit.hpp"

#include <windows.h>
#include <ole2.h>
#include <vector>

namespace rt {

namespace {
bool g_ole = false;
bool g_exit_ran = false;
int g_exit_code = 0;
std::vector<std::function<void()>> &exit_procs() {
    static std::vector<std::function<void()>> procs;
    return procs;
}
} // namespace

void init_ole() { g_ole = SUCCEEDED(OleInitialize(nullptr)); }

void add_exit_proc(std::function<void()> proc) { exit_procs().push_back(std::move(proc)); }

void run_exit_procs() {
    if (g_exit_ran)
        return;
    // Set before the loop, so an exit procedure that itself calls quit does not run the list a
    // second time.
    g_exit_ran = true;
    for (auto &p : exit_procs()) {
        try {
            p();
        } catch (...) {
            // an exit procedure that fails must not keep the others from running
        }
    }
}

void quit(int code) {
    run_exit_procs();
    if (g_ole) {
        g_ole = false;
        OleUninitialize();
    }
    ExitProcess(UINT(code));
}

void set_exit_code(int code) { g_exit_code = code; }

int exit_code() { return g_exit_code; }

void quit_request() { quit(g_exit_code); }

} // namespace rt
