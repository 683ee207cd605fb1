#include "kit/sys/filetype.hpp"

#include <windows.h>

#include <shlwapi.h>

#include "kit/sys/dll.hpp"
#include "kit/sys/files.hpp"
#include "rt/env.hpp"
#include "rt/text.hpp"
#include "rt/wide.hpp"

namespace kit {

// The system's judgement (AssocIsDangerous, which Wine does not implement), the types in PATHEXT
// and the usual types that run code when opened.
bool is_dangerous_type(const std::string &file) {
    // The system drops trailing dots and blanks from a file name: "list.bat. " is list.bat.
    std::string name = file;
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    std::string bare = CFILEEXT(name);
    if (bare.empty())
        return false;
    std::string ext = rt::upper(bare);
    ext.insert(ext.begin(), '.');
    static constexpr char lib[] = "shlwapi.dll";
    auto *judge = Library::on_use<lib>().typed<decltype(AssocIsDangerous)>("AssocIsDangerous");
    if (judge && judge(rt::wide_of(ext).c_str()))
        return true;
    std::string list = ";.BAT;.CMD;.COM;.CPL;.EXE;.HTA;.INF;.JS;.JSE;.LNK;.MSC;.MSI;.MSP;.PIF;.PS1;.REG;"
                       ".SCF;.SCR;.SCT;.SHB;.URL;.VB;.VBE;.VBS;.WS;.WSC;.WSF;.WSH;";
    list += rt::upper(rt::env("PATHEXT"));
    list += ';';
    ext += ';';
    ext.insert(ext.begin(), ';');
    return list.find(ext) != std::string::npos;
}

} // namespace kit
