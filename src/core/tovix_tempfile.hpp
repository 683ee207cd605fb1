// Free file names in the temp folder.
#pragma once
#include <string>

#include "rt/frame.hpp"

// A path in the temp folder, "ZN" and the time of day hhmmss, ".", cExt ("tmp" when absent; an
// empty cExt is kept), of a file that does not exist at the moment of the call.
std::string QELTEMPFILE(RT_SITE);
std::string QELTEMPFILE(const std::string &cExt, RT_SITE);
