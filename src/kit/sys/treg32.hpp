// TReg32: one open registry key.
#pragma once
#include <windows.h>

#include <string>
#include "rt/classes.hpp"
#include "rt/frame.hpp"

namespace kit {

class TReg32 {
public:
    RT_OBJECT("TREG32");
    // Opens the key for full access, else for reading; nError is 0 when it is open.
    TReg32(HKEY hRoot, const std::string &cSubKey, RT_SITE);
    ~TReg32() { Close(); }
    TReg32(const TReg32 &) = delete;
    TReg32 &operator=(const TReg32 &) = delete;

    // The value's bytes as text, NULs included as stored; cDefault when it cannot be read.
    std::string Get(const std::string &cName, const std::string &cDefault = "", RT_SITE) const;
    void Close(RT_SITE);

    LONG nError = ERROR_INVALID_HANDLE;

private:
    HKEY hKey_ = nullptr;
};

} // namespace kit
