// Reference for the start-up: what a start of the program has to do before it can act, and one
// walk of the windows. OLE initialised, one minimised window made and destroyed.
#include <windows.h>
#include <ole2.h>

namespace {
BOOL CALLBACK visit(HWND h, LPARAM) {
    char buf[512];
    GetWindowTextA(h, buf, sizeof buf);
    return TRUE;
}
} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
    OleInitialize(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = inst;
    wc.lpszClassName = "RefStart";
    RegisterClassA(&wc);
    HWND h = CreateWindowExA(0, "RefStart", "ref", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                             inst, nullptr);
    ShowWindow(h, SW_SHOWMINIMIZED);
    EnumWindows(visit, 0);
    DestroyWindow(h);
    OleUninitialize();
    return 0;
}
