// Starting programs: the shell's open, and a process run to its end.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace kit {

// ShellExecuteA; an empty verb, parameter or folder text is passed as none.
std::uintptr_t SHELLEXECUTE(HWND hWnd, const std::string &cVerb, const std::string &cFile,
                            const std::string &cParams, const std::string &cDir, int nShow);
// Runs a command line, shown normally; the system's result (above 31 when it started).
unsigned WINEXEC(const std::string &cmdline);
// Runs the command line in a new console with the show mode and waits for its end while the
// program's window messages are processed; the exit code, or -1 when it cannot be started or
// waited for.
std::int64_t WAITRUN(const std::string &cCmdLine, int nShow);
// The wait of WAITRUN: until the process ends, processing window messages; false when the
// wait itself fails (a handle that cannot be waited on).
bool wait_for_process(HANDLE process);

} // namespace kit
