// What the kit reports about the machine: processor clock, memory, system resources.
#pragma once
#include "rt/frame.hpp"

namespace kit {

// The processor clock in whole MHz, measured once.
unsigned GETCPUSPEED(RT_SITE);
// Total physical memory in bytes (GlobalMemoryStatus).
unsigned long long NEXTMEM(RT_SITE);
// 90 whatever it is asked.
int GETFREESYSTEMRESOURCES(int kind, RT_SITE);
// Dynamic memory in use and its peak: the program keeps no count of its own, so both are 0.
long MEMUSED(RT_SITE);
long MEMMAX(RT_SITE);

} // namespace kit
