// The closing engine and the list file: KILLAPP, LISTALL and the state they share with the
// command line and the dialog.
#pragma once
#include <string>

#include "rt/frame.hpp"

// The list file as it was named (UTF-16): the file calls take it so, whatever its script.
extern std::wstring cListFile;
// The search text as typed (UTF-16): windows are matched by it; the error log shows its ANSI form.
extern std::wstring cSearchText;

void KILLAPP(bool lAuto = false, RT_SITE);
void LISTALL(bool lAuto = false, RT_SITE);
std::wstring FIXLISTFILE(const std::wstring &cFile, RT_SITE);
