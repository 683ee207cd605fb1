// Windows version texts and the environment tests, in this process.
#include <gtest/gtest.h>

#include <windows.h>

#include "kit/sys/version.hpp"
#include "rt/number.hpp"
#include "system/fwvarie.hpp"
#include "system/fwvarie_format.hpp"

// The text is major.minor, ", Build ", the build, a space and the service-pack text. So an empty
// service pack leaves a trailing space, as in "6.2, Build 9200 ". The fourth field does not appear
// in the text.
TEST(WinVersionText, VersionApiForm) {
    struct Case {
        kit::WinVersion v;
        const char *want;
    };
    const Case cases[] = {
        {{5, 1, 2600, 2, "Service Pack 3"}, "5.1, Build 2600 Service Pack 3"},
        {{6, 1, 7601, 2, "Service Pack 1"}, "6.1, Build 7601 Service Pack 1"},
        {{6, 2, 9200, 2, ""}, "6.2, Build 9200 "},
        {{10, 0, 19045, 2, ""}, "10.0, Build 19045 "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwvarie::api_version_text(c.v), c.want);
}

// Only 6.2 and 6.3 take it. As the case notes, only three bytes are read, so "10." does not count
// as above 6.1, and a 10.0 text keeps the API form.
TEST(WinVersionText, OnlyTextsAboveSixOneTakeTheWmiRoad) {
    struct Case {
        const char *text;
        bool wmi;
    };
    const Case cases[] = {
        {"6.1, Build 7601 Service Pack 1", false},
        {"6.0, Build 6002 Service Pack 2", false},
        {"5.1, Build 2600 Service Pack 3", false},
        {"6.2, Build 9200 ", true},
        {"6.3, Build 9600 ", true},
        {"10.0, Build 19045 ", false}, // three bytes only
        {"6.1", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwvarie::takes_wmi_road(c.text), c.wmi) << c.text;
}

// The version comes first, then the service pack unless it is blank (" \t" counts as blank), then
// the caption in parentheses. Every case-sensitive "Microsoft " is removed from the caption, so
// "Microsoft  Windows" keeps one space. The rewrite turns 10.0 into 11.0 when "Windows 11" occurs
// anywhere, even only in the service-pack text. It does not fire for lowercase "windows 11" or for
// a major version that is not 10.
TEST(WinVersionText, WmiFormAndItsRewrites) {
    struct Case {
        const char *version, *csd, *caption, *want;
    };
    const Case cases[] = {
        {"10.0.19045", "", "Microsoft Windows 10 Pro", "10.0.19045 (Windows 10 Pro)"},
        {"10.0.22631", "", "Microsoft Windows 11 Pro", "11.0.22631 (Windows 11 Pro)"},
        {"10.0.22631", "", "Windows 11 Home", "11.0.22631 (Windows 11 Home)"},
        {"10.0.20348", "", "Microsoft Windows Server 2022", "10.0.20348 (Windows Server 2022)"},
        {"6.1.7601", "Service Pack 1", "Microsoft Windows 7 Professional",
         "6.1.7601 Service Pack 1 (Windows 7 Professional)"},
        {"6.2.9200", " \t", "Microsoft Windows 8 Pro", "6.2.9200 (Windows 8 Pro)"},
        {"10.0.1", "", "Microsoft Microsoft Windows Microsoft 10", "10.0.1 (Windows 10)"},
        {"10.0.1", "", "microsoft Windows 10", "10.0.1 (microsoft Windows 10)"},
        {"10.0.1", "", "Microsoft  Windows", "10.0.1 ( Windows)"},
        {"12.0.30000", "", "Microsoft Windows 11", "12.0.30000 (Windows 11)"},
        {"10.0.1", "", "windows 11", "10.0.1 (windows 11)"},
        {"10.0.1", "Windows 11 SP", "Microsoft Windows", "11.0.1 Windows 11 SP (Windows)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwvarie::windows11_rewrite(fwvarie::wmi_version_text(c.version, c.csd, c.caption)), c.want)
            << c.caption;
}

// val skips leading spaces and reads the longest leading number; no number at all gives 0.
TEST(WinVersionText, LeadingNumberComparedByIswinhigh) {
    struct Case {
        const char *text;
        double want;
    };
    const Case cases[] = {
        {"6.2, Build 9200", 6.2},
        {"10.0.19045 (Windows 10 Pro)", 10.0},
        {"11.0", 11.0},
        {"  12.5x", 12.5},
        {"5.2", 5.2},
        {"abc", 0},
        {"", 0},
        {"-3", -3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rt::val(c.text), c.want) << c.text;
    struct Order {
        const char *a, *b;
        int want;
    };
    // The comparison is numeric, not textual. "9.10" is 9.1, which is below 9.9; "010.5" equals
    // "10.50"; "-0.0" and "abc" are both 0. The last pair shows that digits beyond a double's
    // precision still decide the order.
    const Order orders[] = {
        {"11.0.22631 (Windows 11 Pro)", "11.0", 0},
        {"12.0.30000 (Windows 2000 Professional)", "11.0", 1},
        {"5.2", "5.2", 0}, // an equal version is not higher
        {"6.2, Build 9200", "5.2", 1},
        {"5.1, Build 2600", "5.2", -1},
        {"10", "10.000", 0},
        {"010.5", "10.50", 0},
        {"9.10", "9.9", -1},
        {"-3", "0", -1},
        {"-3", "-12", 1},
        {"-0.0", "abc", 0},
        {"123456789012345678901.5", "123456789012345678901.4", 1}, // beyond a double's digits
    };
    // Each pair is also checked in reverse, so the result must flip sign.
    for (const auto &o : orders) {
        EXPECT_EQ(rt::val_compare(o.a, o.b), o.want) << o.a << " : " << o.b;
        EXPECT_EQ(rt::val_compare(o.b, o.a), -o.want) << o.b << " : " << o.a;
    }
}

// Matching ignores case and drops NUL bytes, even one inside the text. Trailing spaces or a
// missing word still fail.
TEST(Environment, XpModeOwner) {
    using namespace std::string_literals;
    EXPECT_TRUE(fwvarie::is_xpmode_owner("Windows XP Mode"));
    // The s suffix keeps the embedded NULs in the string; a plain literal would end at the first
    // one.
    EXPECT_TRUE(fwvarie::is_xpmode_owner("Windows XP Mode\0"s));
    EXPECT_TRUE(fwvarie::is_xpmode_owner("wINDOWS xp mODE\0\0"s));
    EXPECT_TRUE(fwvarie::is_xpmode_owner("Windows XP\0 Mode"s));
    EXPECT_FALSE(fwvarie::is_xpmode_owner("Windows XP Mode "));
    EXPECT_FALSE(fwvarie::is_xpmode_owner("Windows XP"));
    EXPECT_FALSE(fwvarie::is_xpmode_owner(""));
}

// XP Mode forces false, and otherwise a remote session gives true. Without either, the folders
// differ only when windir does not begin with real, compared with case. So "C:\Windows\x" does not
// differ, and an empty real never differs.
TEST(Environment, TerminalServicesDecision) {
    struct Case {
        const char *windir, *real;
        bool remote, xpmode, want;
    };
    const Case cases[] = {
        {"C:\\Windows", "C:\\Windows", false, false, false},
        {"C:\\Users\\ann\\Windows", "C:\\Windows", false, false, true}, // per-user folder
        {"C:\\Windows", "C:\\Windows", true, false, true},              // remote desktop
        {"C:\\Users\\ann\\Windows", "C:\\Windows", true, true, false},  // XP Mode
        {"C:\\Windows", "C:\\Windows", true, true, false},
        {"C:\\Windows\\x", "C:\\Windows", false, false, false}, // a prefix does not differ
        {"c:\\windows", "C:\\Windows", false, false, true},     // case counts
        {"C:\\Windows", "", false, false, false},               // empty never differs
        {"C:\\Windows", "", true, false, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwvarie::wts_decision(c.windir, c.real, c.remote, c.xpmode), c.want)
            << c.windir << c.remote;
}

// Only a final System32 component is stripped, matched without case; a path ending in anything
// else gives "".
TEST(Environment, NtWindowsFolderFromTheSystemFolder) {
    EXPECT_EQ(fwvarie::nt_windir_of("C:\\WINNT\\System32"), "C:\\WINNT");
    EXPECT_EQ(fwvarie::nt_windir_of("D:\\system32\\x\\SYSTEM32"), "D:\\system32\\x");
    EXPECT_EQ(fwvarie::nt_windir_of("C:\\WINNT\\System"), "");
}

TEST(Environment, FoldersOfThisWindows) {
    char sys[MAX_PATH];
    UINT n = GetSystemWindowsDirectoryA(sys, MAX_PATH);
    EXPECT_EQ(GETSYSWINDIR(), std::string(sys, n));
    EXPECT_EQ(REALWINDIR(), std::string(sys, n));
    // 261 bytes is MAX_PATH plus one.
    std::string buf(261, ' ');
    auto r = GETSYSTEMWINDOWSDIRECTORY(buf, 261);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, n);
    EXPECT_EQ(buf.substr(0, n), std::string(sys, n));
    // a buffer too small gets the size it needs and is left alone
    std::string small(3, ' ');
    r = GETSYSTEMWINDOWSDIRECTORY(small, 3);
    ASSERT_TRUE(r.has_value());
    // The needed size n + 1 includes the terminating NUL.
    EXPECT_EQ(*r, n + 1);
    EXPECT_EQ(small, "   ");
    EXPECT_FALSE(ISWTSENABLED());
}

TEST(Environment, Wow64AnswersForThisProcess) {
    BOOL wow = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow);
    EXPECT_EQ(ISWOW64(), wow != FALSE);
    // A 64-bit process is never under WOW64, whatever IsWow64Process reports.
    if (sizeof(void *) == 8) {
        EXPECT_FALSE(ISWOW64()); // a 64-bit process is never one
    }
}

TEST(Environment, RegOpenKey64OpensThe64BitView) {
    HKEY made = nullptr;
    // KEY_WOW64_64KEY creates the key in the 64-bit view, which REGOPENKEY64 must find.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\TovixTest64", 0, nullptr, 0,
                              KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &made, nullptr),
              ERROR_SUCCESS);
    // The 2 bytes are "x" and its NUL.
    RegSetValueExA(made, "v", 0, REG_SZ, reinterpret_cast<const BYTE *>("x"), 2);
    RegCloseKey(made);
    std::uintptr_t key = 0;
    EXPECT_EQ(
        REGOPENKEY64(reinterpret_cast<std::uintptr_t>(HKEY_LOCAL_MACHINE), "Software\\TovixTest64", key), 0);
    ASSERT_NE(key, 0u);
    // The zeroed buffer keeps the read value terminated for EXPECT_STREQ.
    char v[8] = {};
    DWORD size = sizeof v;
    EXPECT_EQ(RegQueryValueExA(reinterpret_cast<HKEY>(key), "v", nullptr, nullptr,
                               reinterpret_cast<BYTE *>(v), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(v, "x");
    RegCloseKey(reinterpret_cast<HKEY>(key));
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, "Software\\TovixTest64", KEY_WOW64_64KEY, 0);
    // Once the key is deleted, the registry's own error code comes back unchanged.
    EXPECT_EQ(
        REGOPENKEY64(reinterpret_cast<std::uintptr_t>(HKEY_LOCAL_MACHINE), "Software\\TovixTest64", key),
        ERROR_FILE_NOT_FOUND);
}

// Only 3.51 and 4.0 with a fourth field of 2 name NT. The same major 4 with a fourth field of 1
// does not, and neither does 5.0 or later.
TEST(Environment, CwinversionNamesNtOnlyUpToVersion4) {
    struct Case {
        kit::WinVersion v;
        bool nt;
    };
    const Case cases[] = {
        {{4, 0, 1381, 2, ""}, true},  {{3, 51, 1057, 2, ""}, true},  {{5, 0, 2195, 2, ""}, false},
        {{5, 1, 2600, 2, ""}, false}, {{6, 0, 6002, 2, ""}, false},  {{6, 1, 7601, 2, ""}, false},
        {{6, 2, 9200, 2, ""}, false}, {{4, 10, 2222, 1, ""}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kit::CWINVERSION(c.v).find("NT") != std::string::npos, c.nt)
            << c.v.major << "." << c.v.minor;
}
