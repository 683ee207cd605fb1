// The command line's dispatch: which action each first argument starts.
#include <gtest/gtest.h>

#include <thread>

#include "app/tovix.hpp"
#include "core/tovix_kill.hpp"
#include "proc.hpp"
#include "rt/args.hpp"

// The dispatch as far as it shows in the module state; search texts carry a token no window has.
TEST(Initovix, DispatchesOnPrefixKeywords) {
    const std::string none = "zz-no-such-window-7f3a";
    struct Case {
        std::vector<std::string> args;
        std::string search, list;
        bool dialog = false;
    };
    const Case cases[] = {
        {{}, "", "", true},
        {{"UNINSTALL", "-K", none}, "", ""},
        {{"uninstallx"}, "", ""},
        {{"CONTACTS"}, "", ""},
        {{"/K", none}, "", "", true},
        {{"-K", none}, none, ""},
        {{"-k", none}, none, ""},
        {{"-KILL", none + "x"}, none + "x", ""},
        {{"-K"}, "", "", true},
        {{"-K", "   "}, "   ", "", true},
        {{"-L", "out", none}, none, "out.txt"},
        {{"-Lx", "a.csv", none}, none, "a.csv"},
        {{"-l", "", none}, none, "C:\\Prog\\Tovix.txt"},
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
        EXPECT_EQ(cSearchText, c.search) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(cListFile, c.list) << (c.args.empty() ? "" : c.args[0]);
    }
}
