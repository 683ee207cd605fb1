// The command line's dispatch: which action each first argument starts.
#include <gtest/gtest.h>

#include <thread>

#include "app/tovix.hpp"
#include "core/tovix_kill.hpp"
#include "proc.hpp"
#include "rt/args.hpp"
#include "rt/wide.hpp"

// The dispatch as far as it shows in the module state; search texts carry a token no window has.
TEST(Initovix, DispatchesOnPrefixKeywords) {
    const std::string none = "zz-no-such-window-7f3a";
    struct Case {
        std::vector<std::string> args;
        std::string search;
        std::wstring list;
        bool dialog = false;
    };
    const Case cases[] = {
        {{}, "", L"", true},
        {{"UNINSTALL", "-K", none}, "", L""},
        {{"uninstallx"}, "", L""},
        {{"CONTACTS"}, "", L""},
        {{"/K", none}, "", L"", true},
        {{"-K", none}, none, L""},
        {{"-k", none}, none, L""},
        {{"-KILL", none + "x"}, none + "x", L""},
        {{"-K"}, "", L"", true},
        {{"-K", "   "}, "   ", L"", true},
        {{"-L", "out", none}, none, L"out.txt"},
        {{"-Lx", "a.csv", none}, none, L"a.csv"},
        {{"-l", "", none}, none, L"C:\\Prog\\Tovix.txt"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"C:\\Prog\\Tovix.exe"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        rt::set_args(args);
        cSearchText.clear();
        cListFile.clear();
        // The dialog, when it shows, is closed from a second thread.
        bool shown = false;
        std::thread user([&] {
            HWND dlg = nullptr;
            shown = testsupport::wait_until(
                [&] { return (dlg = FindWindowA(nullptr, "Tovix - GUI Dialog")) != nullptr; },
                c.dialog ? 10000 : 300);
            if (dlg)
                PostMessageA(dlg, WM_CLOSE, 0, 0);
        });
        INITOVIX();
        user.join();
        EXPECT_EQ(shown, c.dialog) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(rt::ansi_of(cSearchText), c.search) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(cListFile, c.list) << (c.args.empty() ? "" : c.args[0]);
    }
}
