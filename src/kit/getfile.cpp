#include "kit/getfile.hpp"

#include <algorithm>
#include <commdlg.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <vector>

#include "kit/files.hpp"
#include "rt/env.hpp"
#include "rt/text.hpp"

namespace kit {

std::string CGETFILE(const std::string &mask, const std::string &title, int filter_index,
                     const std::string &initial_dir, bool save, bool long_names, DWORD flags,
                     const std::string &initial_file) {
    // "a|b|c|d|" becomes "a\0b\0c\0d\0\0".
    std::string filter = mask;
    for (char &c : filter)
        if (c == '|')
            c = '\0';
    filter.append(2, '\0');
    std::vector<char> file(std::max<size_t>(32768, initial_file.size() + 1), '\0');
    initial_file.copy(file.data(), initial_file.size());

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = DWORD(filter_index > 0 ? filter_index : 1);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrInitialDir = initial_dir.empty() ? nullptr : initial_dir.c_str();
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = flags | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                (long_names ? OFN_LONGNAMES : 0);
    BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    return ok ? std::string(file.data()) : std::string();
}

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
    int n = MultiByteToWideChar(CP_ACP, 0, ext.c_str(), -1, nullptr, 0);
    std::wstring w(size_t(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ext.c_str(), -1, w.data(), n);
    if (AssocIsDangerous(w.c_str()))
        return true;
    std::string list = ";.BAT;.CMD;.COM;.CPL;.EXE;.HTA;.INF;.JS;.JSE;.LNK;.MSC;.MSI;.MSP;.PIF;.PS1;.REG;"
                       ".SCF;.SCR;.SCT;.SHB;.URL;.VB;.VBE;.VBS;.WS;.WSC;.WSF;.WSH;";
    list += rt::upper(rt::env("PATHEXT"));
    list += ';';
    ext += ';';
    ext.insert(ext.begin(), ';');
    return list.find(ext) != std::string::npos;
}

HINSTANCE SHELLEXECUTE(HWND owner, const char *verb, const std::string &file, const char *params,
                       const char *dir, int show) {
    return ShellExecuteA(owner, verb, file.c_str(), params, dir, show);
}

} // namespace kit
