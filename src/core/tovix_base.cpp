#include "core/tovix_base.hpp"

#include "core/settings.hpp"
#include "rt/classes.hpp"
#include "rt/exit.hpp"

std::shared_ptr<kit::TWindow> oMainWnd;
const std::string cMsgPath;
const std::string cSupportAddr = settings::support_addr;
const std::string cRelease = "1.3";
static const rt::StaticsNote module_statics(4); // the module state above

void FINEPROG(rt::Site rt_site) {
    RT_FRAME("FINEPROG");
    if (!oMainWnd)
        rt::quit(0);
    oMainWnd->End();
    oMainWnd.reset();
}

std::string CAMBIAEXT(const std::string &cFile, const std::string &cExt, rt::Site rt_site) {
    RT_FRAME("CAMBIAEXT", cFile, cExt);
    size_t dot = cFile.rfind('.');
    return (dot == std::string::npos ? cFile + "." : cFile.substr(0, dot + 1)) + cExt;
}
