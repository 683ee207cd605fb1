/*
 * Wraps LoadLibraryA, FreeLibrary and GetProcAddress, recording each call with its arguments in an
 * RT_FRAME. CALLDLL copies up to 10 arguments into pointer-sized words. dispatch then calls the
 * address through a function-pointer type with that many parameters in the chosen convention. A
 * descriptor without an address returns 0 without any call.
 */
#include "kit/sys/dll.hpp"

#include <windows.h>

namespace kit {

std::uintptr_t LOADLIBRARY(const std::string &file, rt::Site rt_site) {
    RT_FRAME("LOADLIBRARY", file);
    return reinterpret_cast<std::uintptr_t>(LoadLibraryA(file.c_str()));
}

bool FREELIBRARY(std::uintptr_t lib, rt::Site rt_site) {
    RT_FRAME("FREELIBRARY", lib);
    return FreeLibrary(reinterpret_cast<HMODULE>(lib)) != 0;
}

bool LIBLOADED(std::uintptr_t lib, rt::Site rt_site) {
    RT_FRAME("LIBLOADED", lib);
    // Tests only the value, so a handle already freed still counts as loaded.
    return lib > 32;
}

CallDesc GETPROCADD(std::uintptr_t lib, const std::string &func, bool stdcall, int result_type,
                    std::vector<int> params, rt::Site rt_site) {
    RT_FRAME("GETPROCADD", lib, func, stdcall, result_type, params);
    CallDesc d;
    // A zero handle leaves addr null, which makes CALLDLL return 0.
    if (lib)
        d.addr = reinterpret_cast<void *>(GetProcAddress(reinterpret_cast<HMODULE>(lib), func.c_str()));
    d.stdcall = stdcall;
    d.result_type = result_type;
    d.params = std::move(params);
    return d;
}

namespace {
using U = std::uintptr_t;
// Every argument is passed as a full pointer-sized word; on 64-bit Windows, WINAPI and __cdecl are
// the same convention.
template <class... A> U call_std(void *f, A... a) { return reinterpret_cast<U(WINAPI *)(A...)>(f)(a...); }
template <class... A> U call_c(void *f, A... a) { return reinterpret_cast<U(__cdecl *)(A...)>(f)(a...); }

// A count of 10 takes the default case; CALLDLL caps n at 10, so v always holds the words read.
template <bool Std> U dispatch(void *f, const U *v, size_t n) {
    auto c = [f](auto... a) { return Std ? call_std(f, a...) : call_c(f, a...); };
    switch (n) {
    case 0: return c();
    case 1: return c(v[0]);
    case 2: return c(v[0], v[1]);
    case 3: return c(v[0], v[1], v[2]);
    case 4: return c(v[0], v[1], v[2], v[3]);
    case 5: return c(v[0], v[1], v[2], v[3], v[4]);
    case 6: return c(v[0], v[1], v[2], v[3], v[4], v[5]);
    case 7: return c(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    case 8: return c(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    case 9: return c(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    default: return c(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    }
}
} // namespace

std::uintptr_t CALLDLL(const CallDesc &desc, const std::vector<DllArg> &args, rt::Site rt_site) {
    RT_FRAME("CALLDLL", desc, args);
    if (!desc.addr)
        return 0;
    U v[10] = {};
    // Arguments beyond the tenth are dropped.
    size_t n = args.size() < 10 ? args.size() : 10;
    for (size_t i = 0; i < n; ++i)
        v[i] = args[i].text ? reinterpret_cast<U>(args[i].text->c_str()) : args[i].num;
    U r = desc.stdcall ? dispatch<true>(desc.addr, v, n) : dispatch<false>(desc.addr, v, n);
    // Keeps only the low 32 bits: 0xFFFFFFFF00000001 becomes 1.
    return desc.result_type == DLL_UINT32 ? U(std::uint32_t(r)) : r;
}

} // namespace kit
