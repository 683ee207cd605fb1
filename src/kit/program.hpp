// The running program as the kit reports it: its module, its time from start, its end.
#pragma once
#include <cstdint>
#include <string>

namespace kit {

// The kit's start-up procedure: the time from start counts from here.
void init_kit();

std::uintptr_t GETINSTANCE();
// The full path of the module's file.
std::string GETMODULEFILENAME(std::uintptr_t instance);
// "H hours M mins S secs " since init_kit.
std::string TIMEFROMSTART();
std::string time_from_start_text(unsigned long long seconds);
// Releases what the kit loaded for the program; this kit keeps no libraries or resource
// modules loaded, so there is nothing to release.
void FREERESOURCES();
void POSTQUITMESSAGE(int code);

} // namespace kit
