#include "kit/sys/filetype.hpp"

#include <windows.h>

#include <shlwapi.h>

#include "kit/sys/dll.hpp"
#include "kit/sys/files.hpp"
#include "rt/env.hpp"
#include "rt/wide.hpp"

namespace kit {

namespace {

std::wstring upper(std::wstring s) {
    if (!s.empty())
        CharUpperBuffW(s.data(), DWORD(s.size()));
    return s;
}

// The type of a file name as the system sees it, upper-case with its dot (".TXT"); "" for none.
std::wstring type_of(const std::wstring &file) {
    // The system drops trailing dots and blanks from a file name: "list.bat. " is list.bat.
    std::wstring name = file;
    while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
        name.pop_back();
    std::wstring type = CFILEEXT(std::wstring_view(name));
    if (!type.empty())
        type = upper(type).insert(0, 1, L'.');
    return type;
}

// A text value of the type's key under HKEY_CLASSES_ROOT, "" when there is none.
std::wstring class_value(const std::wstring &type, const wchar_t *value) {
    HKEY k;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, type.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS)
        return L"";
    wchar_t buf[256];
    DWORD kind = 0, n = sizeof buf - sizeof buf[0];
    LONG r = RegQueryValueExW(k, value, nullptr, &kind, reinterpret_cast<BYTE *>(buf), &n);
    RegCloseKey(k);
    if (r != ERROR_SUCCESS || kind != REG_SZ)
        return L"";
    buf[n / sizeof buf[0]] = L'\0';
    return buf;
}

} // namespace

// The system's judgement (AssocIsDangerous, which Wine does not implement), the types in PATHEXT
// and the usual types that run code when opened.
bool is_dangerous_type(const std::wstring &file) {
    std::wstring ext = type_of(file);
    if (ext.empty())
        return false;
    static constexpr char lib[] = "shlwapi.dll";
    auto *judge = Library::on_use<lib>().typed<decltype(AssocIsDangerous)>("AssocIsDangerous");
    if (judge && judge(ext.c_str()))
        return true;
    std::wstring list = L";.BAT;.CMD;.COM;.CPL;.EXE;.HTA;.INF;.JS;.JSE;.LNK;.MSC;.MSI;.MSP;.PIF;.PS1;.REG;"
                        L".SCF;.SCR;.SCT;.SHB;.URL;.VB;.VBE;.VBS;.WS;.WSC;.WSF;.WSH;";
    list += upper(rt::wide_of(rt::env("PATHEXT")));
    list += L';';
    ext += L';';
    ext.insert(ext.begin(), L';');
    return list.find(ext) != std::wstring::npos;
}

// The types of plain text, and those that the registry calls text ("PerceivedType") and serves
// as plain text or not at all ("Content Type"): the system also calls .htm, .xml and .js text,
// and a browser or script host would make code of their markup.
bool opens_as_plain_text(const std::wstring &file) {
    std::wstring ext = type_of(file);
    if (ext.empty() || ext == L".CSV" || is_dangerous_type(file))
        return false;
    if (std::wstring(L";.TXT;.TEXT;.LOG;.LST;.TSV;").find(L";" + ext + L";") != std::wstring::npos)
        return true;
    if (upper(class_value(ext, L"PerceivedType")) != L"TEXT")
        return false;
    std::wstring content = upper(class_value(ext, L"Content Type"));
    return content.empty() || content == L"TEXT/PLAIN" || content.rfind(L"TEXT/PLAIN;", 0) == 0;
}

} // namespace kit
