// fwvarie: what the library knows of the Windows it runs on, folders and paths, adapters.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rt/dir.hpp"

// Windows version and environment.
std::string QELWINVER();
bool ISWINHIGH(const std::string &cVer);
bool ISWIN7();
bool ISWIN8();
bool ISXPMODE();
bool ISWTSENABLED();
std::string REALWINDIR();
std::string GETSYSWINDIR();
// Fills cBuffer in place (at most its own length); absent when kernel32.dll cannot be loaded.
std::optional<std::uint32_t> GETSYSTEMWINDOWSDIRECTORY(std::string &cBuffer, std::uint32_t nSize);
bool ISWOW64();
// The caller owns the key written to nKey.
long REGOPENKEY64(std::uintptr_t nRootKey, const std::string &cSubKey, std::uintptr_t &nKey);

// Folders and paths.
std::string QELTEMPDIR();
std::string ESTRAIPATH(const std::string &cFile);
std::string QELCURPATH();
std::vector<rt::DirEntry> QELDIRECTORY(const std::string &cMask, const std::string &cAttr = "",
                                       bool lDirsOnly = false, bool lFullPath = false);
rt::Date DATERAD();
std::string GETSTDWINPATH(const std::string &cName);
std::string GETDESKTOPPATH();
void QELEXECUTE(const std::string &cFile, const std::string &cParams = "", bool lHide = false,
                bool lElevate = false);

// Adapters.
std::string QELNETCARDID();

// Keeps the current folder of its creation and goes back to it when it goes.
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
