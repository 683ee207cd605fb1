/*
 * Wraps one Win32 mutex handle whose kernel calls go through the kit's dynamic-call layer, not
 * linked imports. Every method reaches Kernel32 through call(), which loads the library, looks the
 * function up with GETPROC32 and runs it with CALLDLL32; a failed load is reported by Failed and
 * yields no value. hMutex is the state all methods share: Create and Open replace it, Close clears
 * it, Release uses it, and the destructor closes what is left.
 */
#include "core/tmutex.hpp"

#include "kit/ui/msgbox.hpp"
#include "rt/classes.hpp"
#include "rt/frame.hpp"

// The four free wrappers add a call-stack frame and forward unchanged to the kit's load, free,
// lookup and call routines.
std::uintptr_t LOADLIB32(const std::string &file, rt::Site rt_site) {
    RT_FRAME("LOADLIB32", file);
    return kit::LOADLIBRARY(file);
}

bool FREELIB32(std::uintptr_t lib, rt::Site rt_site) {
    RT_FRAME("FREELIB32", lib);
    return kit::FREELIBRARY(lib);
}

kit::CallDesc GETPROC32(std::uintptr_t lib, const std::string &func, bool stdcall, int result_type,
                        std::vector<int> params, rt::Site rt_site) {
    RT_FRAME("GETPROC32", lib, func, stdcall, result_type, params);
    return kit::GETPROCADD(lib, func, stdcall, result_type, params);
}

std::uintptr_t CALLDLL32(const kit::CallDesc &desc, const std::vector<kit::DllArg> &args, rt::Site rt_site) {
    RT_FRAME("CALLDLL32", desc, args);
    return kit::CALLDLL(desc, args);
}

TMutex::TMutex() = default;

// A handle its creator did not close goes with the object.
TMutex::~TMutex() {
    // CloseHandle is called directly rather than through Close, so hMutex is not cleared; the
    // object is going anyway.
    if (hMutex)
        call("CloseHandle", {kit::DLL_INT32}, {hMutex});
}

// Kernel32 is loaded for this one call and released after it.
std::optional<std::uintptr_t> TMutex::call(const std::string &func, std::vector<int> types,
                                           const std::vector<kit::DllArg> &args) {
    kit::Library lib("Kernel32.dll");
    if (!lib.loaded()) {
        Failed(lib.handle(), func);
        return std::nullopt;
    }
    // Each function is looked up as stdcall with a 32-bit integer result, and types describes args
    // one for one.
    return CALLDLL32(GETPROC32(lib.handle(), func, true, kit::DLL_INT32, std::move(types)), args);
}

TMutex &TMutex::Create(kit::TStruct *oSecAttr, bool lInitialOwner, const std::string &name,
                       rt::Site rt_site) {
    RT_FRAME("TMUTEX:CREATE", oSecAttr, lInitialOwner, name);
    // A handle held from before is closed, not lost.
    if (hMutex)
        Close();
    cName = name;
    // The mutex gets the TStruct's raw buffer as its SECURITY_ATTRIBUTES; with no struct a null
    // pointer is passed, which gives the default security.
    std::uintptr_t sa = oSecAttr ? reinterpret_cast<std::uintptr_t>(oSecAttr->cBuffer.data()) : 0;
    auto r = call("CreateMutexA", {kit::DLL_INT32, kit::DLL_INT32, kit::DLL_TEXT},
                  {sa, std::uintptr_t(lInitialOwner ? 1 : 0), cName});
    // hMutex takes whatever CreateMutexA returned, including 0 on failure; it changes only when
    // Kernel32 could be loaded.
    if (r)
        hMutex = *r;
    return *this;
}

TMutex &TMutex::Open(std::uint32_t nAccess, bool lInherit, const std::string &name, rt::Site rt_site) {
    RT_FRAME("TMUTEX:OPEN", nAccess, lInherit, name);
    if (hMutex)
        Close();
    cName = name;
    auto r = call("OpenMutexA", {kit::DLL_INT32, kit::DLL_INT32, kit::DLL_TEXT},
                  {std::uintptr_t(nAccess), std::uintptr_t(lInherit ? 1 : 0), cName});
    if (r)
        hMutex = *r;
    return *this;
}

std::optional<std::uintptr_t> TMutex::Close(rt::Site rt_site) {
    RT_FRAME("TMUTEX:CLOSE");
    auto r = call("CloseHandle", {kit::DLL_INT32}, {hMutex});
    // The handle is forgotten once CloseHandle has run, whatever it returned, so a second Close
    // passes 0.
    if (r)
        hMutex = 0;
    return r;
}

TMutex &TMutex::New(kit::TStruct *oSecAttr, bool lInitialOwner, const std::string &name, rt::Site rt_site) {
    RT_FRAME("TMUTEX:NEW", oSecAttr, lInitialOwner, name);
    return Create(oSecAttr, lInitialOwner, name);
}

std::optional<std::uintptr_t> TMutex::End(rt::Site rt_site) {
    RT_FRAME("TMUTEX:END");
    return Close();
}

std::optional<std::uintptr_t> TMutex::Release(rt::Site rt_site) {
    RT_FRAME("TMUTEX:RELEASE");
    // hMutex is left as it is: the handle stays held after the release.
    return call("ReleaseMutex", {kit::DLL_INT32}, {hMutex});
}

TMutex &TMutex::Failed(std::uintptr_t hLib, const std::string &cFunc, rt::Site rt_site) {
    RT_FRAME("TMUTEX:FAILED", hLib, cFunc);
    kit::MSGALERT("Error: " + std::to_string(static_cast<std::intptr_t>(hLib)) +
                      " al cargar Kernel32.dll\r\n" + "Funci\xA2n: " + cFunc,
                  "Clase TMUTEX");
    return *this;
}
