/*
 * TReg32 opens one registry key, trying full access first and then read-only, and keeps the open
 * result in nError. Get reads a value as text, and Close releases the key.
 */
#include "kit/sys/treg32.hpp"

namespace kit {

TReg32::TReg32(HKEY hRoot, const std::string &cSubKey, rt::Site rt_site) {
    RT_FRAME("TREG32:NEW", cSubKey);
    nError = RegOpenKeyExA(hRoot, cSubKey.c_str(), 0, KEY_ALL_ACCESS, &hKey_);
    if (nError != ERROR_SUCCESS)
        nError = RegOpenKeyExA(hRoot, cSubKey.c_str(), 0, KEY_READ, &hKey_);
    // When both opens fail, hKey_ is null, so Get returns the default and Close does nothing.
    if (nError != ERROR_SUCCESS)
        hKey_ = nullptr;
}

std::string TReg32::Get(const std::string &cName, const std::string &cDefault, rt::Site rt_site) const {
    RT_FRAME("TREG32:GET", cName, cDefault);
    if (!hKey_)
        return cDefault;
    DWORD type = 0, size = 0;
    // The first query asks only for the value's size in bytes; the second fills a string of that
    // size.
    if (RegQueryValueExA(hKey_, cName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return cDefault;
    std::string s(size, '\0');
    if (size > 0 && RegQueryValueExA(hKey_, cName.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(s.data()),
                                     &size) != ERROR_SUCCESS)
        return cDefault;
    // The second query may report a smaller size, and the string is cut to it.
    s.resize(size);
    return s;
}

void TReg32::Close(rt::Site rt_site) {
    RT_FRAME("TREG32:CLOSE");
    if (hKey_) {
        RegCloseKey(hKey_);
        hKey_ = nullptr;
    }
}

} // namespace kit
