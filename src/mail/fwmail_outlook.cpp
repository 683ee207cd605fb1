// Starting an installed Outlook before automation asks for it.
#include <windows.h>

#include "kit/sys/files.hpp"
#include "kit/sys/treg32.hpp"
#include "kit/ui/tasks.hpp"
#include "kit/ui/window.hpp"
#include "mail/fwmail.hpp"
#include "rt/frame.hpp"
#include "rt/owned.hpp"
#include "rt/text.hpp"

namespace {

bool is_file(const std::string &path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The file itself is named as the program: no command line is parsed to find it, so a path with
// blanks cannot start something else.
void start_minimised(const std::string &cPath) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION pi{};
    std::string cmdline = "\"" + cPath + "\"";
    if (CreateProcessA(cPath.c_str(), cmdline.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                       &pi)) {
        // Nothing waits for it: its handles go at once.
        rt::Handle process(pi.hProcess), thread(pi.hThread);
    }
}

} // namespace

void QELOPENOUTLOOK(rt::Site rt_site) {
    RT_FRAME("QELOPENOUTLOOK");
    std::string cPath;
    {
        kit::TReg32 oReg(HKEY_LOCAL_MACHINE,
                         "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Outlook.exe");
        if (oReg.nError == 0)
            cPath = oReg.Get("", "");
    }
    std::erase(cPath, '\0');
    cPath = kit::SFN2LFN(cPath);
    std::vector<std::string> aTasks;
    RT_LOCALS(cPath, aTasks);
    if (cPath.empty() || !is_file(cPath))
        return;

    auto oWnd = kit::TWindow::New("Check Mailer",
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    kit::TWindow *wnd = oWnd.get();
    wnd->bPainted = [wnd] {
        RT_BLOCK("(b)QELOPENOUTLOOK");
        ShowWindow(wnd->hWnd, SW_HIDE);
    };
    wnd->bInit = [wnd, &aTasks] {
        RT_BLOCK("(b)QELOPENOUTLOOK");
        aTasks = kit::GETTASKS();
        wnd->End();
    };
    wnd->Activate("ICONIZED");

    for (const std::string &c : aTasks)
        if (rt::upper(c).find("OUTLOOK") != std::string::npos)
            return;
    start_minimised(cPath);
}
