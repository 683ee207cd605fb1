// Checks shared by the mail tests.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace mailtest {

// The envelope of a mail from me@mail.example to Ann, with Bob as a copy and Cy as a blind copy,
// in the recording server's status: one MAIL FROM, the three RCPT TO in order, then DATA.
inline ::testing::AssertionResult envelope_to_ann_bob_and_cy(const std::string &status) {
    const std::string want = "\"MAIL FROM:<me@mail.example>\", \"RCPT TO:<ann@a.example>\", "
                             "\"RCPT TO:<bob@b.example>\", \"RCPT TO:<cy@c.example>\", \"DATA\"";
    if (status.find(want) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no such envelope in " << status;
}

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

// One part of a message as Python's email package read it (tests/support/mailparse.py).
struct Part {
    // TYPE, NAME, FILENAME, CTE, DISPOSITION, DEFECTS, CHARSET; UNAME and UFILENAME in UTF-8
    std::map<std::string, std::string> f;
    std::string payload; // decoded
    std::string text;    // the payload read in the part's charset, in UTF-8
};
struct Address {
    std::string header, name, address; // as the standard policy reads them
};
struct Parsed {
    bool multipart = false;
    int defects = -1;
    std::vector<std::string> headers;
    std::map<std::string, std::string> decoded;  // by header name: unfolded, encoded words decoded
    std::map<std::string, std::string> udecoded; // the same in UTF-8
    std::vector<Address> addresses, uaddresses;  // uaddresses in UTF-8
    std::vector<Part> parts;
};

// The lines of mailparse.describe back into parts.
inline Parsed described(const std::string &text) {
    Parsed r;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        std::string line = text.substr(at, nl - at);
        at = nl == std::string::npos ? text.size() : nl + 1;
        size_t sp = line.find(' ');
        std::string key = line.substr(0, sp), value = sp == std::string::npos ? "" : line.substr(sp + 1);
        if (key == "MULTIPART")
            r.multipart = value == "1";
        else if (key == "DEFECTS" && r.parts.empty())
            r.defects = std::stoi(value);
        else if (key == "HEADER")
            r.headers.push_back(value);
        else if (key == "DECODED" || key == "UDECODED") {
            size_t b = value.find(' ');
            (key == "DECODED" ? r.decoded : r.udecoded)
                .emplace(value.substr(0, b), b64_decode(value.substr(b + 1)));
        } else if (key == "ADDRESS" || key == "UADDRESS") {
            size_t b = value.find(' '), c = value.find(' ', b + 1);
            (key == "ADDRESS" ? r.addresses : r.uaddresses)
                .push_back({value.substr(0, b), b64_decode(value.substr(b + 1, c - b - 1)),
                            b64_decode(value.substr(c + 1))});
        } else if (key == "PART")
            r.parts.emplace_back();
        else if (key == "PAYLOAD" && !r.parts.empty())
            r.parts.back().payload = b64_decode(value);
        else if (key == "TEXT" && !r.parts.empty())
            r.parts.back().text = b64_decode(value);
        else if ((key == "UNAME" || key == "UFILENAME") && !r.parts.empty())
            r.parts.back().f[key] = b64_decode(value);
        else if (!r.parts.empty())
            r.parts.back().f[key] = value;
    }
    return r;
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
