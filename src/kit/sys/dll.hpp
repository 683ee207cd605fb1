// Calls of DLL functions looked up at run time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "rt/classes.hpp"
#include "rt/frame.hpp"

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

// LoadLibraryA: the handle, 0 when the library cannot be loaded.
std::uintptr_t LOADLIBRARY(const std::string &file, RT_SITE);
bool FREELIBRARY(std::uintptr_t lib, RT_SITE);
// Whether a handle from LOADLIBRARY names a loaded library: a handle above 32. LoadLibraryA
// fails with 0 and a module handle is an address far above 32, so "above 32" and "absolute value
// above 32" agree on every handle it gives.
bool LIBLOADED(std::uintptr_t lib, RT_SITE);
// Looks the function up in a loaded module (GetProcAddress); no address when it is not there.
CallDesc GETPROCADD(std::uintptr_t lib, const std::string &func, bool stdcall, int result_type,
                    std::vector<int> params, RT_SITE);
// Calls the function with at most 10 arguments; 0 when the descriptor holds no address.
std::uintptr_t CALLDLL(const CallDesc &desc, const std::vector<DllArg> &args, RT_SITE);

// A library loaded for as long as the object lives. The one way the program calls a function
// looked up at run time is Library, then typed with the function's own declared type (decltype of
// the system header's declaration keeps its calling convention). proc and CALLDLL, the dynamic
// call with type codes, serve only the routines that are that call by name, and their callers.
class Library {
public:
    explicit Library(const std::string &file) : handle_(LOADLIBRARY(file)) {}
    ~Library() {
        if (loaded())
            FREELIBRARY(handle_);
    }
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;
    bool loaded() const { return LIBLOADED(handle_); }
    std::uintptr_t handle() const { return handle_; }
    // The function's descriptor; no address when the library is not loaded or lacks it.
    CallDesc proc(const std::string &func, bool stdcall, int result_type,
                  std::vector<int> params = {}) const {
        return GETPROCADD(loaded() ? handle_ : 0, func, stdcall, result_type, std::move(params));
    }

    // The function with its own type; null when the library is not loaded or lacks it.
    template <class F> F *typed(const std::string &func) const {
        return reinterpret_cast<F *>(proc(func, true, DLL_INT32).addr);
    }
    // A library loaded on first use and kept for the run: a run that never needs it does not pay
    // for loading it (and what it loads) at its start.
    template <const char *File> static const Library &on_use() {
        static const Library lib(File);
        return lib;
    }

private:
    std::uintptr_t handle_;
};

// A structure's bytes, handed to a function by the address of its buffer.
struct TStruct {
    std::string cBuffer;
    RT_OBJECT("TSTRUCT");
};

} // namespace kit
