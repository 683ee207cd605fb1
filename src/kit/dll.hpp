// Calls of DLL functions looked up at run time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// Parameter and result type codes of the dynamic call.
enum DllType : int { DLL_INT32 = 7, DLL_TEXT = 8 };

// What GETPROCADD finds: the address, the convention and the types of one function.
struct CallDesc {
    void *addr = nullptr;
    bool stdcall = true; // the called function removes its arguments
    int result_type = DLL_INT32;
    std::vector<int> params;
};

// One argument: a 32-bit number, or a text passed as the address of its bytes.
struct DllArg {
    std::uintptr_t num = 0;
    const std::string *text = nullptr;
    DllArg(std::uintptr_t n) : num(n) {}
    DllArg(const std::string &t) : text(&t) {}
};

std::uintptr_t LOADLIBRARY(const std::string &file);
bool FREELIBRARY(std::uintptr_t lib);
CallDesc GETPROCADD(std::uintptr_t lib, const std::string &func, bool stdcall, int result_type,
                    std::vector<int> params);
// Calls the function with at most 10 arguments; 0 when the descriptor holds no address.
std::uintptr_t CALLDLL(const CallDesc &desc, const std::vector<DllArg> &args);

} // namespace kit
