// TMutex: one named Win32 mutex, reached through Kernel32 looked up at every call.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "kit/sys/dll.hpp"
#include "rt/classes.hpp"
#include "rt/frame.hpp"

std::uintptr_t LOADLIB32(const std::string &file, RT_SITE);
bool FREELIB32(std::uintptr_t lib, RT_SITE);
kit::CallDesc GETPROC32(std::uintptr_t lib, const std::string &func, bool stdcall, int result_type,
                        std::vector<int> params = {}, RT_SITE);
std::uintptr_t CALLDLL32(const kit::CallDesc &desc, const std::vector<kit::DllArg> &args = {}, RT_SITE);

class TMutex {
public:
    RT_OBJECT("TMUTEX");
    TMutex();
    ~TMutex();
    TMutex(const TMutex &) = delete;
    TMutex &operator=(const TMutex &) = delete;

    std::uintptr_t hMutex = 0;
    std::string cName;

    TMutex &Create(kit::TStruct *oSecAttr = nullptr, bool lInitialOwner = false,
                   const std::string &cName = "WinKit App", RT_SITE);
    TMutex &New(kit::TStruct *oSecAttr = nullptr, bool lInitialOwner = false,
                const std::string &cName = "WinKit App", RT_SITE);
    TMutex &Open(std::uint32_t nAccess = 0x1F0001, bool lInherit = false,
                 const std::string &cName = "WinKit App", RT_SITE);
    // The result of CloseHandle, absent when Kernel32 cannot be loaded.
    std::optional<std::uintptr_t> Close(RT_SITE);
    std::optional<std::uintptr_t> End(RT_SITE);
    std::optional<std::uintptr_t> Release(RT_SITE);

private:
    TMutex &Failed(std::uintptr_t hLib, const std::string &cFunc, RT_SITE);
    // Runs func of Kernel32 with args, or reports that the library could not be loaded.
    std::optional<std::uintptr_t> call(const std::string &func, std::vector<int> types,
                                       const std::vector<kit::DllArg> &args);
};
