// Test helper: records how it was started.
//   argrec.exe [OUTFILE] ...   writes its command line and "show=N" (the show mode it was given)
// to OUTFILE, or to the file named by TVX_ARGREC_OUT when started without arguments.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    char env[MAX_PATH] = {};
    GetEnvironmentVariableA("TVX_ARGREC_OUT", env, sizeof env);
    std::string out = argc > 1 ? argv[1] : env;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    int show = si.dwFlags & STARTF_USESHOWWINDOW ? si.wShowWindow : -1;
    if (FILE *f = std::fopen(out.c_str(), "wb")) {
        std::fprintf(f, "%s\nshow=%d\n", GetCommandLineA(), show);
        std::fclose(f);
    }
    return 0;
}
