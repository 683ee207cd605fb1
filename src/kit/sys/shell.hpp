// Starting programs: the shell's open, and a command line started without waiting for it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace kit {

// ShellExecute; an empty verb, parameter or folder text is passed as none.
std::uintptr_t SHELLEXECUTE(HWND hWnd, const std::string &cVerb, const std::string &cFile,
                            const std::string &cParams, const std::string &cDir, int nShow);
// The same for a file named in UTF-16.
std::uintptr_t SHELLEXECUTE(HWND hWnd, const std::string &cVerb, const std::wstring &cFile,
                            const std::string &cParams, const std::string &cDir, int nShow);
// Runs a command line, shown normally; the system's result (above 31 when it started).
unsigned WINEXEC(const std::string &cmdline);

} // namespace kit
