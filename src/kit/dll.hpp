// Calls of DLL functions looked up at run time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// Parameter and result type codes of the dynamic call.
// DLL_UINT32 results keep only their low 32 bits (a BOOL or UINT in a 64-bit register).
enum DllType : int { DLL_INT32 = 7, DLL_TEXT = 8, DLL_UINT32 = 12 };

// What GETPROCADD finds: the address, the convention and the types of one function.
struct CallDesc {
    void *addr = nullptr;
    bool stdcall = true; // the called function removes its arguments
    int result_type = DLL_INT32;
    std::vector<int> params;
};

// One argument: a number, a text passed as the address of its bytes, a text buffer the
// function fills in place, or a number by reference (the address of a 32-bit cell that the
// function may write).
struct DllArg {
    std::uintptr_t num = 0;
    const std::string *text = nullptr;
    DllArg(std::uintptr_t n) : num(n) {}
    DllArg(const std::string &t) : text(&t) {}
    DllArg(std::string *buffer) : num(reinterpret_cast<std::uintptr_t>(buffer->data())) {}
    DllArg(std::uint32_t *cell) : num(reinterpret_cast<std::uintptr_t>(cell)) {}
};

std::uintptr_t LOADLIBRARY(const std::string &file);
bool FREELIBRARY(std::uintptr_t lib);
CallDesc GETPROCADD(std::uintptr_t lib, const std::string &func, bool stdcall, int result_type,
                    std::vector<int> params);
// Calls the function with at most 10 arguments; 0 when the descriptor holds no address.
std::uintptr_t CALLDLL(const CallDesc &desc, const std::vector<DllArg> &args);

} // namespace kit
