// Test helper: records how it was started.
//   argrec.exe [OUTFILE] ...   writes its command line and "show=N" (the show mode it was given)
// to the file named by TVX_ARGREC_OUT when that is set, else to OUTFILE; then waits
// TVX_ARGREC_SLEEP milliseconds and ends with the code TVX_ARGREC_EXIT.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv) {
    char env[MAX_PATH] = {};
    GetEnvironmentVariableA("TVX_ARGREC_OUT", env, sizeof env);
    std::string out = env[0] ? env : argc > 1 ? argv[1] : "";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    int show = si.dwFlags & STARTF_USESHOWWINDOW ? si.wShowWindow : -1;
    if (FILE *f = std::fopen(out.c_str(), "wb")) {
        std::fprintf(f, "%s\nshow=%d\n", GetCommandLineA(), show);
        std::fclose(f);
    }
    char num[32] = {};
    GetEnvironmentVariableA("TVX_ARGREC_SLEEP", num, sizeof num);
    Sleep(DWORD(std::atoi(num)));
    num[0] = 0;
    GetEnvironmentVariableA("TVX_ARGREC_EXIT", num, sizeof num);
    return std::atoi(num);
}
