// The main module: start-up and exit, the command line, the closing engine, the dialog.
#pragma once
#include <memory>
#include <string>

#include "core/tmutex.hpp"
#include "kit/window.hpp"
#include "rt/frame.hpp"

// Module state.
extern std::unique_ptr<TMutex> oAppMutex;
extern std::shared_ptr<kit::TWindow> oMainWnd;
extern std::string cListFile;
extern std::string cSearchText;
extern const std::string cMsgPath;
extern const std::string cSupportAddr;
extern const std::string cRelease;

void INITAPP();
void EXITAPP();
void MAIN();
void INITOVIX(RT_SITE);
// Ends the program: at once while there is no main window (does not return), else by
// asking the main window to close.
void FINEPROG(RT_SITE);

void KILLAPP(bool lAuto = false, RT_SITE);
void LISTALL(bool lAuto = false, RT_SITE);
std::string FIXLISTFILE(const std::string &cFile, RT_SITE);
// The dialog with List, Kill and Close on the background picture cBrushRes; returns when it has closed.
void QELLOGO(const std::string &cBrushRes, RT_SITE);
std::string CAMBIAEXT(const std::string &cFile, const std::string &cExt, RT_SITE);
