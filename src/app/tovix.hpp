// The program's top: start-up and exit, the main window and the command line. It stands above
// every subsystem and calls into them; nothing below includes it.
#pragma once
#include <memory>

#include "core/tmutex.hpp"
#include "rt/frame.hpp"

// Marks that the program runs, from INITAPP to EXITAPP.
extern std::unique_ptr<TMutex> oAppMutex;

void INITAPP();
void EXITAPP();
void MAIN();
void INITOVIX(RT_SITE);
