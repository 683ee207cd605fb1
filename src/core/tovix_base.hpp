// The main module's low half: what the subsystems below the top read of it (the program's
// identity, its main window, its end) and its file-name helper. The top is core/tovix.hpp.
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
