// The kit's log-line writer: one dated line of TAB-ended items appended to a text file.
#pragma once
#include <string>
#include <vector>

namespace kit {

// Appends "mm/dd/yy hh:mm:ss: " + each item followed by a TAB + CR LF to cFile, creating it
// when missing. A line that cannot be written is lost without a word.
void LOGFILE(const std::string &cFile, const std::vector<std::string> &items);

} // namespace kit
