// Reference: posts the close request to every top-level window whose caption contains the text
// and waits until none is left. The least any closing program has to do.
#include <windows.h>

#include <cstring>

namespace {
const char *g_text;
int g_left;

BOOL CALLBACK visit(HWND h, LPARAM post) {
    char buf[512];
    if (GetWindowTextA(h, buf, sizeof buf) && std::strstr(buf, g_text)) {
        ++g_left;
        if (post)
            PostMessageA(h, WM_CLOSE, 0, 0);
    }
    return TRUE;
}
} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmd, int) {
    g_text = cmd;
    EnumWindows(visit, 1);
    do {
        Sleep(1);
        g_left = 0;
        EnumWindows(visit, 0);
    } while (g_left);
    return 0;
}
