// The closing engine and the list file: KILLAPP, LISTALL and the state they share with the
// command line and the dialog.
#pragma once
#include <string>

#include "rt/frame.hpp"

// The list file as it was named (UTF-16): the file calls take it so, whatever its script.
extern std::wstring cListFile;
extern std::string cSearchText;
// The search text as typed, in UTF-16: windows are matched by it. cSearchText is its ANSI form,
// which the prompts, the boxes and the error log show; a cSearchText set by itself is taken as
// typed.
std::wstring search_text_typed();
void set_search_text(const std::wstring &text);

void KILLAPP(bool lAuto = false, RT_SITE);
void LISTALL(bool lAuto = false, RT_SITE);
std::wstring FIXLISTFILE(const std::wstring &cFile, RT_SITE);
