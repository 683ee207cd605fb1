// Stands in for Outlook's program file: writes its command line and the show mode it was
// started with to the file named by TOVIX_OUTSTUB_LOG, then ends.
#include <windows.h>

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char log[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("TOVIX_OUTSTUB_LOG", log, sizeof log);
    if (n == 0 || n >= sizeof log)
        return 1;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    if (FILE *f = std::fopen(log, "ab")) {
        std::fprintf(f, "cmdline=%s\nshow=%d\n", GetCommandLineA(),
                     (si.dwFlags & STARTF_USESHOWWINDOW) ? int(si.wShowWindow) : -1);
        std::fclose(f);
    }
    return 0;
}
