// Start and end of the process: OLE, exit procedures, the exit code.
#pragma once
#include <functional>

namespace rt {

// Initialises OLE for the process; remembered so that the end can uninitialise it.
void init_ole();
// Exit procedures run in the order they were added, once, on every road out.
void add_exit_proc(std::function<void()> proc);
void run_exit_procs();
// Orderly end: exit procedures, OLE uninitialised, process ends with code. Does not return.
// Nothing is unwound: the process ends from wherever the call is made.
[[noreturn]] void quit(int code);
// The exit code that a quit request ends with (0 until set).
void set_exit_code(int code);
int exit_code();
// The quit request: an orderly end with the exit code set before.
[[noreturn]] void quit_request();

} // namespace rt
