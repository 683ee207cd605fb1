// The system functions in a probe program started under chosen Windows versions and DLL settings.
// The probe gets its Windows version from Wine's per-program setting; the version number above
// 11 is written where Windows keeps it, for every program of the prefix, and put back afterwards.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "sysfiles.hpp"

using namespace testsupport;
using namespace systest;

namespace {

// Opened under HKEY_LOCAL_MACHINE, so a change applies to every program of the prefix.
const char *const k_nt_key = "Software\\Microsoft\\Windows NT\\CurrentVersion";
// Where the values changed by a test wait to be put back, also after an interrupted run.
const char *const k_backup_key = "Software\\TovixTests\\NtVersionBackup";
// Saved in the backup for a value that did not exist, so that restoring deletes the value instead
// of writing this text.
const char *const k_absent = "<absent>";

// Opens the key, creating it if needed, with full access. h stays null when that fails, and the
// destructor closes only a real handle.
struct RegKey {
    HKEY h = nullptr;
    RegKey(HKEY root, const char *path) {
        RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
    }
    ~RegKey() {
        if (h)
            RegCloseKey(h);
    }
};

// Raw value: type and bytes, or absent.
struct Raw {
    bool present = false;
    DWORD type = REG_SZ;
    std::string bytes;
};

// The first query asks only for type and size, and a missing value leaves present false. The
// second query reads the bytes into a buffer of that size.
Raw read_raw(HKEY k, const std::string &name) {
    Raw r;
    DWORD size = 0;
    if (RegQueryValueExA(k, name.c_str(), nullptr, &r.type, nullptr, &size) != ERROR_SUCCESS)
        return r;
    r.bytes.resize(size);
    RegQueryValueExA(k, name.c_str(), nullptr, &r.type, reinterpret_cast<BYTE *>(r.bytes.data()), &size);
    r.present = true;
    return r;
}

// An absent value is deleted, so writing back a Raw read from a missing value restores its
// absence.
void write_raw(HKEY k, const std::string &name, const Raw &r) {
    if (!r.present)
        RegDeleteValueA(k, name.c_str());
    else
        RegSetValueExA(k, name.c_str(), 0, r.type, reinterpret_cast<const BYTE *>(r.bytes.data()),
                       DWORD(r.bytes.size()));
}

// REG_SZ data carries its terminating NUL, hence the appended '\0'.
Raw sz(const std::string &text) { return {true, REG_SZ, text + '\0'}; }

// Returns at once without a backup key. Each saved value goes back into the version key, with the
// absent marker turned into a deletion. Then the whole backup tree is dropped, so a second call
// does nothing.
void restore_from_backup() {
    HKEY b = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, k_backup_key, 0, KEY_ALL_ACCESS, &b) != ERROR_SUCCESS)
        return;
    RegKey nt(HKEY_LOCAL_MACHINE, k_nt_key);
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof name;
        if (RegEnumValueA(b, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        Raw saved = read_raw(b, name);
        // The marker is compared together with its NUL, as sz stored it.
        if (saved.type == REG_SZ && saved.bytes == std::string(k_absent) + '\0')
            saved.present = false;
        write_raw(nt.h, name, saved);
    }
    RegCloseKey(b);
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\TovixTests");
}

// Values of the Windows NT version key set for the lifetime of the object.
class NtValues {
public:
    // Values left from an interrupted run are put back first, so the backup holds true originals.
    // Every old value is saved before any new one is written, so a stop between the two loops can
    // still be undone.
    explicit NtValues(const std::map<std::string, Raw> &values) {
        restore_from_backup();
        RegKey nt(HKEY_LOCAL_MACHINE, k_nt_key), backup(HKEY_CURRENT_USER, k_backup_key);
        for (auto &[name, v] : values) {
            Raw old = read_raw(nt.h, name);
            write_raw(backup.h, name, old.present ? old : sz(k_absent));
        }
        for (auto &[name, v] : values)
            write_raw(nt.h, name, v);
    }
    ~NtValues() { restore_from_backup(); }
    NtValues(const NtValues &) = delete;
    NtValues &operator=(const NtValues &) = delete;
};

// One of Wine's settings for the probe program alone: its Windows version, a DLL override.
class ProbeSetting {
public:
    ProbeSetting(const std::string &subkey, const std::string &name, const std::string &value) {
        RegKey k(HKEY_CURRENT_USER, (std::string(k_app_key) + subkey).c_str());
        write_raw(k.h, name, sz(value));
    }
    // The whole program key is deleted, and every setting of the probe with it, not only the one
    // this object wrote.
    ~ProbeSetting() { RegDeleteTreeA(HKEY_CURRENT_USER, k_app_key); }
    ProbeSetting(const ProbeSetting &) = delete;
    ProbeSetting &operator=(const ProbeSetting &) = delete;

private:
    static constexpr const char *k_app_key = "Software\\Wine\\AppDefaults\\sysprobe.exe";
};

// The version is a value on the program key itself, hence the empty subkey.
struct ProbeVersion : ProbeSetting {
    explicit ProbeVersion(const std::string &version) : ProbeSetting("", "Version", version) {}
};

using Result = std::map<std::string, std::string>;

// Each line is split at its first "=". Lines without one are skipped, a repeated key keeps its
// last value, and the output file is deleted once read.
Result parse(const std::string &out) {
    std::map<std::string, std::string> r;
    std::istringstream in(read_file(out));
    for (std::string l; std::getline(in, l);) {
        size_t eq = l.find('=');
        if (eq != std::string::npos)
            r[l.substr(0, eq)] = l.substr(eq + 1);
    }
    DeleteFileA(out.c_str());
    return r;
}

std::string probe_out() { return temp_path(unique_token("probe") + ".txt"); }

// The probe gets its output file and the mode as arguments and must exit with 0 within 60 seconds.
Result probe(const std::string &mode = "") {
    std::string out = probe_out();
    Proc p(quote(helper_exe("sysprobe")) + " " + quote(out) + " " + mode);
    EXPECT_EQ(p.wait(60000), 0);
    return parse(out);
}

// The texts of the alert boxes the process shows until it ends; each is answered with OK.
std::vector<std::string> answer_alerts(Proc &p, DWORD pid) {
    std::vector<std::string> seen;
    // The loop runs while wait(50) gives -1, looking for a box between the waits.
    while (p.wait(50) == -1) {
        HWND box = nullptr;
        // "#32770" is the dialog window class; of the visible boxes owned by the process, the last
        // one found is answered.
        for (HWND h = FindWindowExA(nullptr, nullptr, "#32770", nullptr); h;
             h = FindWindowExA(nullptr, h, "#32770", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == pid && IsWindowVisible(h))
                box = h;
        }
        if (!box)
            continue;
        char title[64] = {}, text[256] = {};
        GetWindowTextA(box, title, sizeof title);
        // 0xFFFF is the id of a message box's text control.
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        seen.push_back(std::string(title) + "|" + text);
        // OK is sent as a command, and the box must close before the next round, so that it is not
        // read twice.
        SendMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(wait_until([&] { return !IsWindow(box); }));
        // More than five boxes end the loop, so a process that keeps alerting cannot hold up the
        // test.
        if (seen.size() > 5)
            break;
    }
    return seen;
}

} // namespace

// For each Windows version set on the probe program, winver must match a pattern of version, build
// and service pack; win95 has no service pack and ends in a blank. Only win7 counts as Windows 7,
// win8 and win10 count as Windows 8, and win7 and later count as above 5.2.
TEST(WinverPrefix, VersionTextOnEachWindows) {
    struct Case {
        const char *version, *winver; // winver: a regular expression
        const char *win7, *win8, *high52;
    };
    const Case cases[] = {
        {"win7", "\\[6\\.1, Build 7601 Service Pack 1\\]", "1", "0", "1"},
        {"winxp", "\\[5\\.1, Build 2600 Service Pack 3\\]", "0", "0", "0"},
        {"win2k", "\\[5\\.0, Build 2195 Service Pack 4\\]", "0", "0", "0"},
        {"win95", "\\[4\\.0, Build 950 \\]", "0", "0", "0"}, // no service pack: ends with a blank
        {"win8", "\\[6\\.2\\.9200 \\(Windows 8 Pro\\)\\]", "0", "1", "1"},
        {"win10", "\\[10\\.0\\.[0-9]+ \\(Windows 10 [A-Za-z ]+\\)\\]", "0", "1", "1"},
    };
    for (const auto &c : cases) {
        ProbeVersion v(c.version);
        auto r = probe();
        EXPECT_TRUE(std::regex_match(r["winver"], std::regex(c.winver))) << c.version << ": " << r["winver"];
        EXPECT_EQ(r.count("error"), 0u) << r["error"];
        EXPECT_EQ(r["iswin7"], c.win7) << c.version;
        EXPECT_EQ(r["iswin8"], c.win8) << c.version;
        EXPECT_EQ(r["iswinhigh52"], c.high52) << c.version;
        EXPECT_EQ(r["iswinhigh11"], "0") << c.version;
        EXPECT_EQ(r["isxpmode"], "0") << c.version;
        EXPECT_EQ(r["iswts"], "0") << c.version;
        EXPECT_EQ(r["realwindir"], r["windir"]) << c.version;
        EXPECT_FALSE(r["realwindir"].empty()) << c.version;
    }
}

// Sets version 12.0, build 30000, in the machine-wide key with no version set on the probe. winver
// must then show 12.0.30000 with an edition in parentheses and without "Microsoft", and the
// version still counts as Windows 8.
TEST(WinverPrefix, VersionAboveElevenIsHighThroughWmi) {
    NtValues nt({{"CurrentVersion", sz("12.0")},
                 {"CurrentBuild", sz("30000")},
                 {"CurrentBuildNumber", sz("30000")},
                 {"CSDVersion", sz("")}});
    auto r = probe();
    // the version API still says 6.2: the text comes from WMI
    EXPECT_TRUE(std::regex_match(r["winver"], std::regex("\\[12\\.0\\.30000 \\([^)]*\\)\\]"))) << r["winver"];
    EXPECT_EQ(r["winver"].find("Microsoft"), std::string::npos);
    EXPECT_EQ(r["iswinhigh11"], "1");
    EXPECT_EQ(r["iswin8"], "1");
}

// XP mode needs the winxp version and an owner equal to "Windows XP Mode" in any case. A trailing
// NUL is ignored but an added " 2" is not, and the empty Raw deletes the value for its case.
TEST(WinverPrefix, XpModeByTheRegisteredOwner) {
    using namespace std::string_literals;
    struct Case {
        const char *version;
        Raw owner;
        const char *xpmode;
    };
    const Case cases[] = {
        {"winxp", sz("Windows XP Mode"), "1"},
        {"winxp", {true, REG_SZ, "Windows XP Mode\0\0"s}, "1"}, // a NUL after the name
        {"winxp", sz("wINDOWS xp MODE"), "1"},
        {"winxp", sz("Windows XP Mode 2"), "0"},
        {"winxp", {}, "0"},
        {"win7", sz("Windows XP Mode"), "0"},
        {"win10", sz("Windows XP Mode"), "0"},
    };
    for (const auto &c : cases) {
        NtValues nt({{"RegisteredOwner", c.owner}});
        ProbeVersion v(c.version);
        auto r = probe();
        EXPECT_EQ(r["isxpmode"], c.xpmode) << c.version << " " << c.owner.bytes;
        EXPECT_EQ(r["iswts"], "0") << c.version;
    }
}

// The probe takes the download address, the record file and a log text from these variables. On
// win95 the result is 0 and no record is written; on win7 the length 77 comes from the log.
TEST(ProbeDownload, NothingRunsOnTheWindows95Platform) {
    ScratchDir temp("pw");
    std::string rec = temp.path + "\\rec.txt";
    EnvVar t("TEMP", temp.path), url("TVX_PROBE_WGET", "http://127.0.0.1/x.zip"), r("TVX_WGET_RECORD", rec),
        log("TVX_WGET_LOG", "Length: 77 [application/zip]\r\n");
    {
        // Closing this block deletes the win95 setting, together with the program key, before the
        // win7 one is written.
        ProbeVersion v("win95");
        EXPECT_EQ(probe()["downwget"], "0");
        EXPECT_FALSE(file_exists(rec));
    }
    ProbeVersion v("win7");
    EXPECT_EQ(probe()["downwget"], "77");
    EXPECT_TRUE(file_exists(rec));
}

// An empty DLL override disables wininet for the probe. Both alerts are answered so the probe can
// finish, and its results report no connection and the address 0.0.0.0.
TEST(ProbeInternet, AlertWhenWininetCannotBeLoaded) {
    {
        ProbeSetting off("\\DllOverrides", "wininet", ""); // disabled: it cannot be loaded
        std::string out = probe_out();
        Proc p(quote(helper_exe("sysprobe")) + " " + quote(out) + " internetst");
        ASSERT_TRUE(p.started());
        auto alerts = answer_alerts(p, p.pid());
        ASSERT_EQ(alerts.size(), 2u); // INTERNETST, then QELINTERNET's own connection test
        EXPECT_EQ(alerts[0], "Alert|Error code: 0 loading wininet.dll");
        EXPECT_EQ(alerts[1], "Alert|Error code: 0 loading wininet.dll");
        EXPECT_EQ(p.wait(10000), 0);
        auto r = parse(out);
        EXPECT_EQ(r["internetst"], "none");
        EXPECT_EQ(r["qelinternet"], "0");
        EXPECT_EQ(r["ip"], "0.0.0.0");
    }
    // the same probe with wininet: connected, no alert
    auto r = probe("internetst");
    EXPECT_EQ(r["internetst"], "1");
    EXPECT_EQ(r["qelinternet"], "1");
    EXPECT_EQ(r["ip"], "127.0.0.1");
}
