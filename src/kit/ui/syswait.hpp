// A wait that keeps the program's windows answering.
#pragma once

namespace kit {

// Waits nSeconds while window messages are processed; a quit message that arrives meanwhile
// ends the wait and stays queued for the loop that waits for it.
void SYSWAIT(double nSeconds);

} // namespace kit
