// What every subsystem reads of the main module (the program's identity, its main window, its
// end) and its file-name helper. The program's top is app/tovix.hpp.
#pragma once
#include <memory>
#include <string>

#include "kit/ui/window.hpp"
#include "rt/frame.hpp"

extern std::shared_ptr<kit::TWindow> oMainWnd;
extern const std::string cMsgPath;
extern const std::string cSupportAddr;
extern const std::string cRelease;

// Ends the program: at once while there is no main window (does not return), else by
// asking the main window to close.
void FINEPROG(RT_SITE);

std::string CAMBIAEXT(const std::string &cFile, const std::string &cExt, RT_SITE);
std::wstring CAMBIAEXT(const std::wstring &cFile, const std::wstring &cExt, RT_SITE);
