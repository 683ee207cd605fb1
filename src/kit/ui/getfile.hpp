// The system's open and save dialogs.
#pragma once
#include <windows.h>
#include <string>
#include "rt/frame.hpp"

namespace kit {

// The file dialog owned by the active window; with save true, the Save As dialog. mask holds
// description|pattern pairs ("Text File (txt)|*.txt|"). The dialog demands an existing folder,
// leaves the current directory alone, does not ask before an existing file is replaced and adds
// no extension. Returns the chosen path, "" when cancelled; in a form the A functions take (its
// short form when the code page cannot spell it).
std::string CGETFILE(const std::string &mask, const std::string &title, int filter_index = 0,
                     const std::string &initial_dir = "", bool save = false, bool long_names = false,
                     DWORD flags = 0, const std::string &initial_file = "", RT_SITE);
// The same for a path in UTF-16, as the user chose it.
std::wstring CGETFILE(const std::string &mask, const std::string &title, int filter_index,
                      const std::string &initial_dir, bool save, bool long_names, DWORD flags,
                      const std::wstring &initial_file, RT_SITE);

} // namespace kit
