// The Windows version and environment tests on the Wine prefix switched between Windows versions.
// The probe program gets its version from Wine's per-program setting; the version number above
// 11 is written where Windows keeps it, for every program of the prefix, and put back afterwards.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "proc.hpp"

using namespace testsupport;

namespace {

const char *const k_nt_key = "Software\\Microsoft\\Windows NT\\CurrentVersion";
// Where the values changed by a test wait to be put back, also after an interrupted run.
const char *const k_backup_key = "Software\\TovixTests\\NtVersionBackup";
// Stored in the backup in place of a value that did not exist before the test, so that restoring
// deletes that value instead of writing it.
const char *const k_absent = "<absent>";

// Opens the key, or creates it if it does not exist, with full access, and closes it when the
// object goes out of scope; h stays null if the call fails.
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

// Reads in two calls, first for the type and size and then for the bytes; if the first call fails
// the value counts as absent.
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

// An absent Raw deletes the value, so restoring removes values that a test created.
void write_raw(HKEY k, const std::string &name, const Raw &r) {
    if (!r.present)
        RegDeleteValueA(k, name.c_str());
    else
        RegSetValueExA(k, name.c_str(), 0, r.type, reinterpret_cast<const BYTE *>(r.bytes.data()),
                       DWORD(r.bytes.size()));
}

// Appends the terminating NUL so the stored size includes it, as REG_SZ data does; sz("12.0")
// gives 5 bytes, and the marker comparison in restore_from_backup relies on this form.
Raw sz(const std::string &text) {
    return {true, REG_SZ, text + '\0'};
}

// Writes each saved value back under the NT key, then deletes the whole TovixTests tree; a second
// call finds no backup key and does nothing.
void restore_from_backup() {
    HKEY b = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, k_backup_key, 0, KEY_ALL_ACCESS, &b) != ERROR_SUCCESS)
        return;
    RegKey nt(HKEY_LOCAL_MACHINE, k_nt_key);
    char name[256];
    // Index enumeration stops at the first call that does not succeed, normally when there are no
    // more values; names are limited to 256 characters.
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof name;
        if (RegEnumValueA(b, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        Raw saved = read_raw(b, name);
        // Turns the marker back into absence, so write_raw deletes the value.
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
    // Restores leftovers first, so the backup holds the prefix's own values and not those of an
    // interrupted run; every old value is saved before any new one is written.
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
    // Copying is deleted so that each backup is restored exactly once.
    ~NtValues() { restore_from_backup(); }
    NtValues(const NtValues &) = delete;
    NtValues &operator=(const NtValues &) = delete;
};

// Wine's Windows version for the probe program alone.
class ProbeVersion {
public:
    // Sets the Version value under the sysprobe.exe key, so only that program sees the chosen
    // Windows version; the destructor removes the whole key.
    explicit ProbeVersion(const std::string &version) {
        RegKey k(HKEY_CURRENT_USER, k_app_key);
        write_raw(k.h, "Version", sz(version));
    }
    ~ProbeVersion() { RegDeleteTreeA(HKEY_CURRENT_USER, k_app_key); }
    ProbeVersion(const ProbeVersion &) = delete;
    ProbeVersion &operator=(const ProbeVersion &) = delete;

private:
    static constexpr const char *k_app_key = "Software\\Wine\\AppDefaults\\sysprobe.exe";
};

// Runs sysprobe with an output file and expects exit code 0 within 60000 ms. Each line is split at
// its first '=', so values may contain '='. Lines without '=' are skipped, and a later duplicate
// key overwrites an earlier one.
std::map<std::string, std::string> probe() {
    std::string out = temp_path(unique_token("probe") + ".txt");
    Proc p(quote(helper_exe("sysprobe")) + " " + quote(out));
    EXPECT_EQ(p.wait(60000), 0);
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

} // namespace

// A key the probe did not write reads as an empty string through operator[], so it fails the "0"
// and "1" comparisons.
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
        // Scoped to one iteration, so each case's version key is deleted before the next case sets
        // its own.
        ProbeVersion v(c.version);
        auto r = probe();
        // regex_match must match the whole text, so anything extra around the brackets fails.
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

TEST(WinverPrefix, VersionAboveElevenIsHighThroughWmi) {
    // Changes the NT version key for every program of the prefix; the empty CSDVersion leaves no
    // service pack text.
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

// Case, a trailing NUL and an exact match count; extra text, an absent owner or a version other
// than winxp give "0".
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
        // The owner is set before the probe's version key, and both are undone at the end of each
        // iteration.
        NtValues nt({{"RegisteredOwner", c.owner}});
        ProbeVersion v(c.version);
        auto r = probe();
        EXPECT_EQ(r["isxpmode"], c.xpmode) << c.version << " " << c.owner.bytes;
        EXPECT_EQ(r["iswts"], "0") << c.version;
    }
}
