// Reference: sends the close request to every matching top-level window of one snapshot in turn
// and waits for each answer; what any closer with a synchronous request has to do.
#include <windows.h>

#include <cstring>
#include <vector>

namespace {
std::vector<HWND> g_list;

BOOL CALLBACK collect(HWND h, LPARAM) {
    g_list.push_back(h);
    return TRUE;
}
} // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR cmd, int) {
    // A main window shown minimised for the whole run, as tovix.exe's is.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = inst;
    wc.lpszClassName = "RefSync";
    RegisterClassA(&wc);
    HWND main = CreateWindowExA(0, "RefSync", "ref", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                inst, nullptr);
    ShowWindow(main, SW_SHOWMINIMIZED);
    EnumWindows(collect, 0);
    for (HWND h : g_list) {
        char buf[512];
        if (GetWindowTextA(h, buf, sizeof buf) && std::strstr(buf, cmd)) {
            DWORD_PTR r;
            SendMessageTimeoutA(h, WM_CLOSE, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, 60000, &r);
            GetWindowTextA(h, buf, sizeof buf); // gone, or still there
        }
    }
    DestroyWindow(main);
    return 0;
}
