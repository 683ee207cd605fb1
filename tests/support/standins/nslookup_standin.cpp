// Stands in for the system's nslookup.exe, which Wine lacks. It appends its command line to the
// file named by TOVIX_NSLOOKUP_LOG, writes the bytes of the file named by TOVIX_NSLOOKUP_ANSWER
// to its standard output unchanged, and ends with the code in TOVIX_NSLOOKUP_EXIT (0 when unset).
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {
std::string env(const char *name) {
    char buf[32768];
    DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
    return n && n < sizeof buf ? std::string(buf, n) : "";
}

void append(const std::string &path, const std::string &text) {
    HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD n;
    WriteFile(h, text.data(), DWORD(text.size()), &n, nullptr);
    CloseHandle(h);
}
} // namespace

int main() {
    std::string log = env("TOVIX_NSLOOKUP_LOG");
    if (!log.empty())
        append(log, std::string(GetCommandLineA()) + "\r\n");
    std::string answer = env("TOVIX_NSLOOKUP_ANSWER");
    if (!answer.empty()) {
        HANDLE f =
            CreateFileA(answer.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            char buf[4096];
            DWORD n = 0, w = 0;
            while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n)
                WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), buf, n, &w, nullptr);
            CloseHandle(f);
        }
    }
    return std::atoi(env("TOVIX_NSLOOKUP_EXIT").c_str());
}
