// A Simple MAPI provider for the tests, registered in the test prefix as the mail client that
// Wine's mapi32 forwards to. Every MAPISendMail call is appended to the file named by
// TOVIX_MAPI_LOG as a block of lines (texts escaped: "\\" "\r" "\n"):
//   call
//   flags=N
//   subject=... / body=... / date=...
//   recip=CLASS|NAME|ADDRESS            one per recipient
//   file=PATH|NAME|POSITION|CONTENT     one per attachment, CONTENT the file's bytes ("<none>")
//   probe=0|1                           with TOVIX_MAPI_PROBE: a top-level window's caption holds it
//   end
// The call answers TOVIX_MAPI_RESULT (default 0) after TOVIX_MAPI_DELAY_MS milliseconds.
#include <windows.h>

#include <mapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string env(const char *name) {
    char buf[1024];
    DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
    return n > 0 && n < sizeof buf ? std::string(buf, n) : "";
}

std::string esc(const char *s) {
    std::string out;
    if (!s)
        return "<null>";
    for (; *s; ++s) {
        if (*s == '\\')
            out += "\\\\";
        else if (*s == '\r')
            out += "\\r";
        else if (*s == '\n')
            out += "\\n";
        else
            out += *s;
    }
    return out;
}

std::string content(const char *path) {
    if (!path)
        return "<none>";
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return "<none>";
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return esc(s.c_str()) + (s.find('\0') != std::string::npos ? "<nul>" : "");
}

std::string probe_text;
BOOL CALLBACK probe_window(HWND h, LPARAM found) {
    char buf[512];
    int n = GetWindowTextA(h, buf, sizeof buf);
    if (n > 0 && std::string(buf, n).find(probe_text) != std::string::npos) {
        *reinterpret_cast<bool *>(found) = true;
        return FALSE;
    }
    return TRUE;
}

} // namespace

extern "C" __declspec(dllexport) ULONG WINAPI
    MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage msg, FLAGS flags, ULONG) {
    std::string rec = "call\n";
    rec += "flags=" + std::to_string(flags) + "\n";
    rec += "subject=" + esc(msg->lpszSubject) + "\n";
    rec += "body=" + esc(msg->lpszNoteText) + "\n";
    rec += "date=" + esc(msg->lpszDateReceived) + "\n";
    for (ULONG i = 0; i < msg->nRecipCount; ++i)
        rec += "recip=" + std::to_string(msg->lpRecips[i].ulRecipClass) + "|" +
               esc(msg->lpRecips[i].lpszName) + "|" + esc(msg->lpRecips[i].lpszAddress) + "\n";
    for (ULONG i = 0; i < msg->nFileCount; ++i)
        rec += "file=" + esc(msg->lpFiles[i].lpszPathName) + "|" + esc(msg->lpFiles[i].lpszFileName) + "|" +
               std::to_string(long(msg->lpFiles[i].nPosition)) + "|" + content(msg->lpFiles[i].lpszPathName) +
               "\n";
    probe_text = env("TOVIX_MAPI_PROBE");
    if (!probe_text.empty()) {
        bool found = false;
        EnumWindows(probe_window, LPARAM(&found));
        rec += std::string("probe=") + (found ? "1" : "0") + "\n";
    }
    rec += "end\n";
    std::string log = env("TOVIX_MAPI_LOG");
    if (FILE *f = log.empty() ? nullptr : std::fopen(log.c_str(), "ab")) {
        std::fputs(rec.c_str(), f);
        std::fclose(f);
    }
    std::string delay = env("TOVIX_MAPI_DELAY_MS");
    if (!delay.empty())
        Sleep(DWORD(std::strtoul(delay.c_str(), nullptr, 10)));
    std::string result = env("TOVIX_MAPI_RESULT");
    return result.empty() ? 0 : ULONG(std::strtoul(result.c_str(), nullptr, 10));
}
