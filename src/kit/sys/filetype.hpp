// What opening a file would do.
#pragma once
#include <string>

namespace kit {

// True when opening a file of this name would run it (a program, a script, a shortcut...), in
// the system's own judgement.
bool is_dangerous_type(const std::wstring &file);
// True when the system shows a file of this name as plain text: markup and code in it stay text.
// A .csv file is not: the spreadsheet that usually opens it runs a cell that begins with "=".
bool opens_as_plain_text(const std::wstring &file);

} // namespace kit
