// What the kit reports about the program and the machine, and a few thin Win32 wrappers.
#pragma once
#include <cstdint>
#include <string>

namespace kit {

// The kit's start-up procedure: the time from start counts from here.
void init_kit();

std::uintptr_t GETINSTANCE();
// The full path of the module's file.
std::string GETMODULEFILENAME(std::uintptr_t instance);
// A file's size in bytes, 0 when it cannot be found.
unsigned long long FSIZE(const std::string &path);
// "H hours M mins S secs " since init_kit.
std::string TIMEFROMSTART();
std::string time_from_start_text(unsigned long long seconds);
// The processor clock in whole MHz, measured once.
unsigned GETCPUSPEED();
// Total physical memory in bytes (GlobalMemoryStatus).
unsigned long long NEXTMEM();
// 90 whatever it is asked.
int GETFREESYSTEMRESOURCES(int kind);
// Dynamic memory in use and its peak: the program keeps no count of its own, so both are 0.
long MEMUSED();
long MEMMAX();


// OEM to ANSI characters, same length.
std::string OEMTOANSI(const std::string &s);
// Runs a command line, shown normally; the system's result (above 31 when it started).
unsigned WINEXEC(const std::string &cmdline);
// Releases what the kit loaded for the program; this kit keeps no libraries or resource
// modules loaded, so there is nothing to release.
void FREERESOURCES();
void POSTQUITMESSAGE(int code);

} // namespace kit
