// fwvarie: what the library knows of the Windows it runs on, folders and paths, adapters.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rt/file.hpp"
#include "rt/frame.hpp"

// fwvarie_version.cpp: the Windows version and environment.
std::string QELWINVER(RT_SITE);
bool ISWINHIGH(const std::string &cVer, RT_SITE);
bool ISWIN7(RT_SITE);
bool ISWIN8(RT_SITE);
bool ISXPMODE(RT_SITE);
bool ISWTSENABLED(RT_SITE);
std::string REALWINDIR(RT_SITE);
std::string GETSYSWINDIR(RT_SITE);
// Fills cBuffer in place (at most its own length); absent when kernel32.dll cannot be loaded.
std::optional<std::uint32_t> GETSYSTEMWINDOWSDIRECTORY(std::string &cBuffer, std::uint32_t nSize, RT_SITE);
bool ISWOW64(RT_SITE);
// The caller owns the key written to nKey.
long REGOPENKEY64(std::uintptr_t nRootKey, const std::string &cSubKey, std::uintptr_t &nKey, RT_SITE);

// fwvarie_paths.cpp: folders and paths.
std::string QELTEMPDIR(RT_SITE);
std::string ESTRAIPATH(const std::string &cFile, RT_SITE);
std::string QELCURPATH(RT_SITE);
std::vector<rt::DirEntry> QELDIRECTORY(const std::string &cMask, const std::string &cAttr = "",
                                       bool lDirsOnly = false, bool lFullPath = false, RT_SITE);
rt::Date DATERAD(RT_SITE);
std::string GETSTDWINPATH(const std::string &cName, RT_SITE);
std::string GETDESKTOPPATH(RT_SITE);
void QELEXECUTE(const std::string &cFile, const std::string &cParams = "", bool lHide = false,
                bool lElevate = false, RT_SITE);

// fwvarie_net.cpp: the adapters.
std::string QELNETCARDID(RT_SITE);

// fwvarie_tray.cpp: the notification popup and the timed end.

// The notification popup: cMsg in a small popup that rises from below the bottom right corner
// of the work area, stays on top, gives the activation back to the window that had it and
// closes after nSecs seconds or at a left click (which then runs bAction), each subject to
// bValid. It returns at once; the popup lives on by itself.
void MSGTRAY(const std::string &cMsg, std::function<void()> bAction = {}, std::function<bool()> bValid = {},
             std::optional<std::string> cCaption = std::nullopt, std::optional<double> nSecs = std::nullopt,
             std::optional<std::string> cBmpRes = std::nullopt, std::optional<int> nWidth = std::nullopt,
             std::optional<int> nHeight = std::nullopt, std::optional<int> nMargin = std::nullopt, RT_SITE);
namespace kit {
class TDialog;
}
// The popup's slide: a 50-millisecond timer of the popup that lifts it to nTop, and closes it
// after nSecs seconds.
void MSGTRAYTIMER(kit::TDialog &oDlg, double nSecs, int nTop, int nLeftPos, int nHeight, HWND hWndPrev,
                  RT_SITE);
// Ends the program after nSecs seconds through FINEPROG, the message loop running meanwhile; at
// once without a delay or without a main window.
void FINEPRGSEC(std::optional<double> nSecs = std::nullopt, RT_SITE);

// fwvarie_paths.cpp: keeps the current folder of its creation and goes back to it when it
// goes.
class KeepCurPath {
public:
    KeepCurPath();
    ~KeepCurPath();
    KeepCurPath(const KeepCurPath &) = delete;
    KeepCurPath &operator=(const KeepCurPath &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};
