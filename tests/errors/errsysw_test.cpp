// The error handler's silent cases and the machine values its log shows, in errors_units.exe.
#include <gtest/gtest.h>

#include <windows.h>

#include "errors/errsysw.hpp"
#include "kit/sys/files.hpp"
#include "kit/sys/machine.hpp"
#include "kit/sys/program.hpp"
#include "kit/sys/strings.hpp"
#include "kit/sys/version.hpp"
#include "proc.hpp"
#include "rt/error.hpp"

using rt::ErrorRecord;
using rt::Value;

// SETERRORFILE returns the path in effect before the call. Only a call with exactly one string
// argument changes it, so two strings, a number, a bool or no argument just report the current
// path. The empty string is taken as a path like any other: after it is set, a bare call returns
// "".
TEST(SetErrorFile, OnlyOneTextArgumentChangesThePath) {
    const std::string start = SETERRORFILE();
    EXPECT_EQ(start, "error.log"); // nothing in this program has set it
    EXPECT_EQ(SETERRORFILE("a", "b"), "error.log");
    EXPECT_EQ(SETERRORFILE(5), "error.log");
    EXPECT_EQ(SETERRORFILE(true), "error.log");
    EXPECT_EQ(SETERRORFILE(), "error.log");
    EXPECT_EQ(SETERRORFILE("x.log"), "error.log");
    EXPECT_EQ(SETERRORFILE(std::string("")), "x.log");
    EXPECT_EQ(SETERRORFILE(), "");
    // Puts the starting path back, so any later test in this program finds it as it was at start.
    EXPECT_EQ(SETERRORFILE(start), "");
    EXPECT_EQ(SETERRORFILE(), start);
    ERRORLINK();
}

TEST(ErrorSys, SettlesZeroDivisorAndRefusedOpensSilently) {
    // A fresh file name per run, so the check at the end shows that this test wrote no log, not
    // that an earlier run left none.
    std::string log = testsupport::temp_path(testsupport::unique_token("silent") + ".log");
    std::string old_path = SETERRORFILE(log);
    // Empties the handler slot and keeps the previous handler, which is reinstalled at the end so
    // other tests are not affected.
    rt::Handler before = rt::set_error_handler(nullptr);
    ERRORSYS();
    // With ERRORSYS in place, division and modulus by zero are settled quietly as 0 rather than
    // stopping the run.
    EXPECT_EQ(rt::div(10, 0), 0);
    EXPECT_EQ(rt::mod(10, 0), 0);
    struct Case {
        int gencode, oscode;
    } cases[] = {{rt::EG_OPEN, 32}, {rt::EG_OPEN, 5}, {rt::EG_APPENDLOCK, 0}, {rt::EG_APPENDLOCK, 33}};
    for (auto c : cases) {
        // Cleared before each raise, so the check below can only pass if this raise set the flag.
        rt::set_net_error(false);
        ErrorRecord e;
        e.gencode = c.gencode;
        e.oscode = c.oscode;
        // Each record allows a default answer. In these open and append-lock cases that answer is
        // false, given without any log.
        e.can_default = true;
        Value a = rt::raise(e);
        EXPECT_TRUE(a.is_false()) << c.gencode << " " << c.oscode;
        EXPECT_TRUE(rt::net_error()) << c.gencode << " " << c.oscode;
    }
    EXPECT_FALSE(testsupport::file_exists(log));
    rt::set_error_handler(std::move(before));
    SETERRORFILE(old_path);
    rt::set_net_error(false);
}

TEST(Kit, MachineValues) {
    std::string me = kit::GETMODULEFILENAME(kit::GETINSTANCE());
    EXPECT_NE(me.find("errors_units.exe"), std::string::npos);
    // The test program's own file is well over 100000 bytes. A name that does not exist gives a
    // size of 0 rather than an error.
    EXPECT_GT(kit::FSIZE(me), 100000u);
    EXPECT_EQ(kit::FSIZE(me + ".missing"), 0u);
    EXPECT_GT(kit::GETCPUSPEED(), 0u);
    EXPECT_GT(kit::NEXTMEM(), 1048576u);
    // Both kinds queried return the fixed figure 90.
    EXPECT_EQ(kit::GETFREESYSTEMRESOURCES(0), 90);
    EXPECT_EQ(kit::GETFREESYSTEMRESOURCES(2), 90);
    EXPECT_TRUE(kit::ISWINNT());
    auto v = kit::GETVERSION();
    EXPECT_GE(v.major, 5u);
    EXPECT_GT(v.build, 0u);
    // Seconds are split as 3600 per hour and 60 per minute, and hours do not wrap at a day: 3725 =
    // 3600 + 120 + 5, and 90061 = 25·3600 + 60 + 1. Each form ends with a space.
    EXPECT_EQ(kit::time_from_start_text(7), "0 hours 0 mins 7 secs ");
    EXPECT_EQ(kit::time_from_start_text(3725), "1 hours 2 mins 5 secs ");
    EXPECT_EQ(kit::time_from_start_text(90061), "25 hours 1 mins 1 secs ");
    std::string t = kit::TIMEFROMSTART();
    // rfind with position 0 is a starts-with test; the program has been running for under a
    // minute.
    EXPECT_EQ(t.rfind("0 hours 0 mins ", 0), 0u) << t;
    EXPECT_EQ(t.back(), ' ');
    // Every OEM byte maps to one ANSI byte.
    std::string oem;
    // Every byte value from 1 to 255 is used, and the length stays the same.
    for (int c = 1; c < 256; ++c)
        oem += char(c);
    EXPECT_EQ(kit::OEMTOANSI(oem).size(), oem.size());
    EXPECT_EQ(kit::OEMTOANSI("plain & text"), "plain & text");
}

TEST(Kit, CpuNameIsTheRegistryValueWithoutNuls) {
    HKEY k;
    std::string expected;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ,
                      &k) == ERROR_SUCCESS) {
        char buf[512];
        DWORD size = sizeof buf;
        if (RegQueryValueExA(k, "ProcessorNameString", nullptr, nullptr, reinterpret_cast<BYTE *>(buf),
                             &size) == ERROR_SUCCESS)
            for (DWORD i = 0; i < size; ++i)
                if (buf[i])
                    expected += buf[i];
        RegCloseKey(k);
    }
    EXPECT_FALSE(expected.empty()) << "the prefix has no processor name";
    // GETCPU must return the registry string with exactly its NULs removed.
    EXPECT_EQ(GETCPU(), expected);
}
