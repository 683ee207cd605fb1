// Checks shared by the mail tests.
#pragma once
#include <windows.h>

#include <string>

namespace mailtest {

// Every CR is followed by LF and every LF follows a CR.
inline bool only_crlf_pairs(const std::string &s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))
            return false;
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r'))
            return false;
    }
    return true;
}

// Standard base64 back to bytes; anything outside the alphabet is skipped.
inline std::string b64_decode(const std::string &text) {
    static const std::string abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned v = 0;
    int bits = 0;
    for (char c : text) {
        size_t p = abc.find(c);
        if (p == std::string::npos)
            continue;
        v = v << 6 | unsigned(p);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((v >> bits) & 0xFF);
        }
    }
    return out;
}

// The files (not folders) in dir that match mask.
inline size_t count_files(const std::string &dir, const char *mask = "*") {
    size_t n = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\" + mask).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do
        n += !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
}

} // namespace mailtest
