// Waits that keep the program's windows answering: a time, a process.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace kit {

// Waits nSeconds while window messages are processed; a quit message that arrives meanwhile
// ends the wait and stays queued for the loop that waits for it.
void SYSWAIT(double nSeconds);

// Runs the command line in a new console with the show mode and waits for its end while the
// program's window messages are processed; the exit code, or -1 when it cannot be started or
// waited for.
std::int64_t WAITRUN(const std::string &cCmdLine, int nShow);
// The wait of WAITRUN: until the process ends, processing window messages; false when the
// wait itself fails (a handle that cannot be waited on).
bool wait_for_process(HANDLE process);

} // namespace kit
