// The mail test bed: the tests' own Simple MAPI provider registered as the prefix's mail client,
// and what it recorded.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "proc.hpp"

namespace mailbed {

inline std::string provider_dll() { return testsupport::build_dir() + "\\tests\\testmapi.dll"; }

// Registered for as long as the object lives; the earlier mail client comes back after.
class MapiProvider {
public:
    MapiProvider() {
        HKEY k;
        // A missing key leaves had_ false, so the destructor deletes the default value instead of
        // restoring one.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kClients, 0, KEY_READ, &k) == ERROR_SUCCESS) {
            char buf[256];
            DWORD size = sizeof buf, type = 0;
            if (RegQueryValueExA(k, nullptr, nullptr, &type, reinterpret_cast<BYTE *>(buf), &size) ==
                ERROR_SUCCESS)
                before_.assign(buf, size > 0 ? size - 1 : 0), had_ = true;
            RegCloseKey(k);
        }
        set(kClients, nullptr, "TovixTestMail");
        set((std::string(kClients) + "\\TovixTestMail").c_str(), "DLLPath", provider_dll());
    }
    ~MapiProvider() {
        // The whole test subkey goes, including DLLPath, before the earlier default client is put
        // back.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kClients) + "\\TovixTestMail").c_str());
        if (had_)
            set(kClients, nullptr, before_);
        else
            RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kClients, nullptr);
    }
    MapiProvider(const MapiProvider &) = delete;
    MapiProvider &operator=(const MapiProvider &) = delete;

private:
    static constexpr const char *kClients = "Software\\Clients\\Mail";
    static void set(const char *key, const char *name, const std::string &v) {
        // The length includes the NUL, as a REG_SZ value needs it.
        RegSetKeyValueA(HKEY_LOCAL_MACHINE, key, name, REG_SZ, v.c_str(), DWORD(v.size() + 1));
    }
    std::string before_;
    bool had_ = false;
};

// One recorded MAPISendMail call.
struct Call {
    std::map<std::string, std::string> fields; // flags, subject, body, date, probe
    std::vector<std::string> recips;           // "CLASS|NAME|ADDRESS"
    std::vector<std::string> files;            // "PATH|NAME|POSITION|CONTENT"
    std::string operator[](const std::string &k) const {
        auto it = fields.find(k);
        // A field the call never logged reads as an empty string rather than being inserted.
        return it == fields.end() ? "" : it->second;
    }
};

inline std::string unescape(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash makes the next character literal, except that r and n become CR and LF. A
        // lone trailing backslash is kept as is.
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

inline std::vector<Call> calls(const std::string &log) {
    std::vector<Call> out;
    std::string text = testsupport::read_file(log), line;
    Call cur;
    // Lines split only at '\n', so a final line without one is ignored. A call with no "end" line
    // is dropped, and a line with no '=' is skipped.
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line == "call")
            cur = Call{};
        else if (line == "end")
            out.push_back(cur);
        else if (size_t eq = line.find('='); eq != std::string::npos) {
            std::string k = line.substr(0, eq), v = line.substr(eq + 1);
            // A recipient or file may appear many times, so it is appended. Any other key keeps
            // only its last value.
            if (k == "recip")
                cur.recips.push_back(unescape(v));
            else if (k == "file")
                cur.files.push_back(unescape(v));
            else
                cur.fields[k] = unescape(v);
        }
        line.clear();
    }
    return out;
}

// Sets an environment variable for this process and the programs it starts; the old value
// comes back after.
class Env {
public:
    Env(const char *name, const std::string &value) : name_(name) {
        char buf[4096];
        DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
        // GetEnvironmentVariableA returns 0 for an unset or empty variable. When the buffer is too
        // small, it returns the needed size, which is at least 4096. Only the case in between is
        // saved for restoring.
        had_ = n > 0 && n < sizeof buf;
        if (had_)
            before_.assign(buf, n);
        SetEnvironmentVariableA(name, value.c_str());
    }
    // Passing null deletes the variable when it was not there before.
    ~Env() { SetEnvironmentVariableA(name_.c_str(), had_ ? before_.c_str() : nullptr); }
    Env(const Env &) = delete;
    Env &operator=(const Env &) = delete;

private:
    std::string name_, before_;
    bool had_ = false;
};

// A fresh, empty folder under C:\ for one test's files.
inline std::string fresh_dir(const std::string &name) {
    std::string dir = "C:\\" + name;
    // A folder that already exists is simply reused, and its files are emptied below.
    CreateDirectoryA(dir.c_str(), nullptr);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string f = dir + "\\" + fd.cFileName;
            // Only files are deleted; subfolders and their contents stay.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                // Clearing the attributes first lets read-only files be deleted too.
                SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(f.c_str());
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    return dir;
}

} // namespace mailbed
