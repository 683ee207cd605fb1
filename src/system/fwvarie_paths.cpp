// Folders and paths.
#include <windows.h>

#include <cstdio>

#include "kit/sys/files.hpp"
#include "kit/sys/shell.hpp"
#include "kit/sys/treg32.hpp"
#include "rt/env.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"
#include "system/fwvarie.hpp"

KeepCurPath::KeepCurPath() : path_(QELCURPATH()) {}
KeepCurPath::~KeepCurPath() { kit::LCHDIR(path_); }

std::string QELTEMPDIR(rt::Site rt_site) {
    RT_FRAME("QELTEMPDIR");
    return kit::temp_folder();
}

std::string ESTRAIPATH(const std::string &cFile, rt::Site rt_site) {
    RT_FRAME("ESTRAIPATH", cFile);
    size_t bs = cFile.rfind('\\');
    return bs == std::string::npos ? "" : cFile.substr(0, bs + 1);
}

std::string QELCURPATH(rt::Site rt_site) {
    RT_FRAME("QELCURPATH");
    std::string p = rt::cur_drive() + ":\\" + rt::cur_dir();
    if (p.back() != '\\')
        p += '\\';
    return p;
}

// The runtime's listing moves the current folder to the mask's when a flag is set: undone here.
std::vector<rt::DirEntry> QELDIRECTORY(const std::string &cMask, const std::string &cAttr, bool lDirsOnly,
                                       bool lFullPath, rt::Site rt_site) {
    RT_FRAME("QELDIRECTORY", cMask, cAttr, lDirsOnly, lFullPath);
    KeepCurPath keep;
    return rt::directory(cMask, cAttr, lDirsOnly, lFullPath);
}

// The date the file system stamps on a file written now, which for a temp folder on a server is
// the server's clock.
rt::Date DATERAD(rt::Site rt_site) {
    RT_FRAME("DATERAD");
    std::string probe = kit::CTEMPFILE(QELTEMPDIR() + "\\", "tmp");
    FILE *f = std::fopen(probe.c_str(), "wb");
    if (!f)
        return {};
    std::fclose(f);
    std::vector<rt::DirEntry> rows = QELDIRECTORY(probe);
    rt::erase_file(probe);
    return rows.empty() ? rt::Date{} : rows.front().date;
}

std::string GETSTDWINPATH(const std::string &cName, rt::Site rt_site) {
    RT_FRAME("GETSTDWINPATH", cName);
    if (rt::is_blank(cName))
        return "";
    std::string path;
    kit::TReg32 reg(HKEY_CURRENT_USER,
                    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
    if (reg.nError == 0)
        for (char c : reg.Get(cName, ""))
            if (c != '\0')
                path += c;
    return path;
}

std::string GETDESKTOPPATH(rt::Site rt_site) {
    RT_FRAME("GETDESKTOPPATH");
    return GETSTDWINPATH("Desktop");
}

void QELEXECUTE(const std::string &cFile, const std::string &cParams, bool lHide, bool lElevate,
                rt::Site rt_site) {
    RT_FRAME("QELEXECUTE", cFile, cParams, lHide, lElevate);
    std::string verb = "open";
    int show = lHide ? SW_HIDE : SW_SHOWNORMAL;
    // Vista and later can ask for administrator rights.
    if (lElevate && ISWINHIGH("5.2"))
        verb = "runas";
    kit::SHELLEXECUTE(nullptr, verb, cFile, cParams, "", show);
}
