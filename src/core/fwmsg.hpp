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
// A message file whose lines up to the one looked up are not all shorter than this is no message
// file: the lookup stops there and takes the built-in text.
constexpr size_t max_line_bytes = 65536;
} // namespace fwmsg
