#include "kit/sys/filetype.hpp"

#include <windows.h>

#include <shlwapi.h>

#include "kit/sys/dll.hpp"
#include "kit/sys/files.hpp"
#include "rt/env.hpp"
#include "rt/text.hpp"
#include "rt/wide.hpp"

namespace kit {

namespace {

// The type of a file name as the system sees it, upper-case with its dot (".TXT"); "" for none.
std::string type_of(const std::string &file) {
    // The system drops trailing dots and blanks from a file name: "list.bat. " is list.bat.
    std::string name = file;
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    std::string type = CFILEEXT(name);
    if (!type.empty())
        type = rt::upper(type).insert(0, 1, '.');
    return type;
}

// A text value of the type's key under HKEY_CLASSES_ROOT, "" when there is none.
std::string class_value(const std::string &type, const char *value) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, type.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS)
        return "";
    char buf[256];
    DWORD kind = 0, n = sizeof buf - 1;
    LONG r = RegQueryValueExA(k, value, nullptr, &kind, reinterpret_cast<BYTE *>(buf), &n);
    RegCloseKey(k);
    if (r != ERROR_SUCCESS || kind != REG_SZ)
        return "";
    buf[n] = '\0';
    return buf;
}

} // namespace

// The system's judgement (AssocIsDangerous, which Wine does not implement), the types in PATHEXT
// and the usual types that run code when opened.
bool is_dangerous_type(const std::string &file) {
    std::string ext = type_of(file);
    if (ext.empty())
        return false;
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

// The types of plain text, and those that the registry calls text ("PerceivedType") and serves
// as plain text or not at all ("Content Type"): the system also calls .htm, .xml and .js text,
// and a browser or script host would make code of their markup.
bool opens_as_plain_text(const std::string &file) {
    std::string ext = type_of(file);
    if (ext.empty() || is_dangerous_type(file))
        return false;
    if (std::string(";.TXT;.TEXT;.LOG;.LST;.CSV;.TSV;").find(";" + ext + ";") != std::string::npos)
        return true;
    if (rt::upper(class_value(ext, "PerceivedType")) != "TEXT")
        return false;
    std::string content = rt::upper(class_value(ext, "Content Type"));
    return content.empty() || content == "TEXT/PLAIN" || content.rfind("TEXT/PLAIN;", 0) == 0;
}

} // namespace kit
