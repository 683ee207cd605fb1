// The running program as the kit reports it: its module, its time from start, its end.
#pragma once
#include <cstdint>
#include <string>
#include "rt/frame.hpp"

namespace kit {

// The kit's start-up procedure: the time from start counts from here.
void init_kit();

std::uintptr_t GETINSTANCE(RT_SITE);
// The full path of the module's file.
std::string GETMODULEFILENAME(std::uintptr_t instance, RT_SITE);
// "H hours M mins S secs " since init_kit.
std::string TIMEFROMSTART(RT_SITE);
std::string time_from_start_text(unsigned long long seconds);
// Releases what the kit loaded for the program; this kit keeps no libraries or resource
// modules loaded, so there is nothing to release.
void FREERESOURCES(RT_SITE);
void POSTQUITMESSAGE(int code, RT_SITE);

} // namespace kit
