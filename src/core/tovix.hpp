// The main module: start-up and exit, the command line, the closing engine, the dialog.
#pragma once
#include <memory>
#include <string>

#include "core/tmutex.hpp"
#include "core/tovix_base.hpp"
#include "rt/frame.hpp"

// Module state of the top; what lower subsystems read lives in core/tovix_base.hpp.
extern std::unique_ptr<TMutex> oAppMutex;
extern std::string cListFile;
extern std::string cSearchText;
// The search text as typed, in UTF-16: windows are matched by it. cSearchText is its ANSI form,
// which the prompts, the boxes and the error log show; a cSearchText set by itself is taken as
// typed.
std::wstring search_text_typed();
void set_search_text(const std::wstring &text);

void INITAPP();
void EXITAPP();
void MAIN();
void INITOVIX(RT_SITE);

void KILLAPP(bool lAuto = false, RT_SITE);
void LISTALL(bool lAuto = false, RT_SITE);
std::string FIXLISTFILE(const std::string &cFile, RT_SITE);
// The dialog with List, Kill and Close on the background picture cBrushRes; returns when it has closed.
void QELLOGO(const std::string &cBrushRes, RT_SITE);
