// TMutex: one named Win32 mutex, reached through Kernel32 looked up at every call.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "kit/dll.hpp"
#include "kit/tstruct.hpp"

std::uintptr_t LOADLIB32(const std::string &file);
bool FREELIB32(std::uintptr_t lib);
kit::CallDesc GETPROC32(std::uintptr_t lib, const std::string &func, bool stdcall, int result_type,
                        std::vector<int> params = {});
std::uintptr_t CALLDLL32(const kit::CallDesc &desc, const std::vector<kit::DllArg> &args = {});


class TMutex {
public:
    static constexpr const char *class_name = "TMUTEX";
    TMutex();
    ~TMutex();
    TMutex(const TMutex &) = delete;
    TMutex &operator=(const TMutex &) = delete;

    std::uintptr_t hMutex = 0;
    std::string cName;

    TMutex &Create(kit::TStruct *oSecAttr = nullptr, bool lInitialOwner = false,
                   const std::string &cName = "WinKit App");
    TMutex &New(kit::TStruct *oSecAttr = nullptr, bool lInitialOwner = false,
                const std::string &cName = "WinKit App") {
        return Create(oSecAttr, lInitialOwner, cName);
    }
    TMutex &Open(std::uint32_t nAccess = 0x1F0001, bool lInherit = false,
                 const std::string &cName = "WinKit App");
    // The result of CloseHandle, absent when Kernel32 cannot be loaded.
    std::optional<std::uintptr_t> Close();
    std::optional<std::uintptr_t> End() { return Close(); }
    std::optional<std::uintptr_t> Release();

private:
    TMutex &Failed(std::uintptr_t hLib, const std::string &cFunc);
    // Runs func of Kernel32 with args, or reports that the library could not be loaded.
    std::optional<std::uintptr_t> call(const std::string &func, std::vector<int> types,
                                       const std::vector<kit::DllArg> &args);
};
