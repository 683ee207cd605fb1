/*
 * Defines the main module's identity values and main window, the program's end, and an
 * extension-replacing helper for narrow and wide paths; module_statics registers the four globals
 * with the runtime.
 */
#include "core/tovix_base.hpp"

#include "core/settings.hpp"
#include "rt/classes.hpp"
#include "rt/exit.hpp"

std::shared_ptr<kit::TWindow> oMainWnd;
const std::string cMsgPath;
const std::string cSupportAddr = settings::support_addr;
const std::string cRelease = "1.3";
static const rt::StaticsNote module_statics(oMainWnd, cMsgPath, cSupportAddr, cRelease);

void FINEPROG(rt::Site rt_site) {
    RT_FRAME("FINEPROG");
    if (!oMainWnd)
        rt::quit(0);
    // End is asked first, then the pointer is dropped, so a later FINEPROG finds no window and
    // quits at once.
    oMainWnd->End();
    oMainWnd.reset();
}

namespace {
template <class S> S changed_ext(const S &file, const S &ext) {
    size_t dot = file.rfind(typename S::value_type('.'));
    // Replaces from the last dot: "a.b.exe" with "txt" gives "a.b.txt", and "readme" gives
    // "readme.txt".
    return (dot == S::npos ? file + typename S::value_type('.') : file.substr(0, dot + 1)) + ext;
}
} // namespace

std::string CAMBIAEXT(const std::string &cFile, const std::string &cExt, rt::Site rt_site) {
    RT_FRAME("CAMBIAEXT", cFile, cExt);
    return changed_ext(cFile, cExt);
}

std::wstring CAMBIAEXT(const std::wstring &cFile, const std::wstring &cExt, rt::Site rt_site) {
    RT_FRAME("CAMBIAEXT", cFile, cExt);
    return changed_ext(cFile, cExt);
}
