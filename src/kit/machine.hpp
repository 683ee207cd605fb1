// What the kit reports about the machine: processor clock, memory, system resources.
#pragma once

namespace kit {

// The processor clock in whole MHz, measured once.
unsigned GETCPUSPEED();
// Total physical memory in bytes (GlobalMemoryStatus).
unsigned long long NEXTMEM();
// 90 whatever it is asked.
int GETFREESYSTEMRESOURCES(int kind);
// Dynamic memory in use and its peak: the program keeps no count of its own, so both are 0.
long MEMUSED();
long MEMMAX();

} // namespace kit
