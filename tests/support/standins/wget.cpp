// Test stand-in for the download tool: wget.exe -N URL -o LOG
// Appends "cmd=" its command line, "cwd=" its current folder and "argN=" each argument as its C
// runtime split them to the file named by TVX_WGET_RECORD, writes TVX_WGET_LOG as LOG, stores a
// file named after the address's last part ("?" written "@") unless TVX_WGET_NOFILE is set, and
// ends with the code TVX_WGET_EXIT.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string env(const char *name) {
    char buf[4096];
    DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
    return n < sizeof buf ? std::string(buf, n) : "";
}

void write(const std::string &path, const std::string &text, const char *mode) {
    if (FILE *f = std::fopen(path.c_str(), mode)) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}
} // namespace

int main(int argc, char **argv) {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    std::string rec = env("TVX_WGET_RECORD");
    if (!rec.empty()) {
        std::string lines = std::string("cmd=") + GetCommandLineA() + "\ncwd=" + cwd + "\n";
        for (int i = 1; i < argc; ++i)
            lines += "arg" + std::to_string(i) + "=" + argv[i] + "\n";
        write(rec, lines, "ab");
    }
    std::string url, log;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "-N")
            url = argv[i + 1];
        if (std::string(argv[i]) == "-o")
            log = argv[i + 1];
    }
    if (!log.empty())
        write(log, env("TVX_WGET_LOG"), "wb");
    if (env("TVX_WGET_NOFILE").empty()) {
        std::string name = url.substr(url.rfind('/') + 1);
        for (char &c : name)
            if (c == '?')
                c = '@';
        write(name.empty() ? "index.html" : name, "downloaded", "wb");
    }
    return std::atoi(env("TVX_WGET_EXIT").c_str());
}
