// Registers the automation recorder (tests/support/autorec) under a ProgID for as long as the
// object lives; what the recorder logs is read back with autorec_lines.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "proc.hpp"

namespace testsupport {

inline std::string autorec_dll() { return build_dir() + "\\tests\\autorec.dll"; }

class AutoRecServer {
public:
    // slot (0-255) gives each ProgID of a test a class of its own.
    AutoRecServer(const std::string &prog_id, int slot) : prog_id_(prog_id) {
        char clsid[64];
        wsprintfA(clsid, "{7A3F0C2E-5B1D-4E8A-9C6F-2D4B8E1A7C%02X}", slot & 0xFF);
        clsid_ = clsid;
        const std::string cls = "Software\\Classes\\CLSID\\" + clsid_;
        set(("Software\\Classes\\" + prog_id + "\\CLSID").c_str(), nullptr, clsid_);
        set((cls + "\\InprocServer32").c_str(), nullptr, autorec_dll());
        set((cls + "\\InprocServer32").c_str(), "ThreadingModel", "Apartment");
        set((cls + "\\ProgID").c_str(), nullptr, prog_id);
    }
    ~AutoRecServer() {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, ("Software\\Classes\\" + prog_id_).c_str());
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, ("Software\\Classes\\CLSID\\" + clsid_).c_str());
    }
    AutoRecServer(const AutoRecServer &) = delete;
    AutoRecServer &operator=(const AutoRecServer &) = delete;

private:
    static void set(const char *key, const char *name, const std::string &value) {
        RegSetKeyValueA(HKEY_LOCAL_MACHINE, key, name, REG_SZ, value.c_str(), DWORD(value.size() + 1));
    }
    std::string prog_id_, clsid_;
};

// The recorder's lines in the log file, without the ProgID in front.
inline std::vector<std::string> autorec_lines(const std::string &log) {
    std::vector<std::string> lines;
    std::string text = read_file(log), line;
    for (char c : text) {
        if (c == '\n') {
            size_t blank = line.find(' ');
            lines.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    return lines;
}

} // namespace testsupport
