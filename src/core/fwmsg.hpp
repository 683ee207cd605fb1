// Message texts by number: a line of the optional message file, else the built-in English text.
#pragma once
#include <cstddef>
#include <string>

#include "rt/frame.hpp"

// The text of message nId with the program's display name in place of the first "VORNADEL";
// "" when neither the message file "messages.dat" (in the current folder) nor the built-in table
// has one. Reads the file anew at every call.
std::string LOADMESS(int nId, RT_SITE);
// The built-in English text of nId, "" for an id without one.
std::string DEFAULTMSG(int nId, RT_SITE);

namespace fwmsg {
// The lines before the one looked up may have any length. The line looked up is read whole up to
// this length, far past any text a box can show; a longer one gives the built-in text, and what
// it costs stays within what a 32-bit program can spare.
constexpr size_t max_line_bytes = size_t(64) << 20;
} // namespace fwmsg
