// Faults that are not the program's own raises become error records for the installed handler:
// structured exceptions (access violation, stack overflow, ...) and std::terminate (a C++
// exception that nothing caught, or one that reached a callback boundary). Such a record offers
// no retry and no default; when the handler returns, the process ends with exit code 1. A fault
// while the handler runs ends the process at once, with exit code 1.
#pragma once

namespace rt {

// Installs the handling; the calling thread becomes a fiber so that a stack overflow can be
// handled on a stack of its own.
void init_faults();

} // namespace rt
