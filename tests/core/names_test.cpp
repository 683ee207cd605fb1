#include <gtest/gtest.h>

#include "core/tovix.hpp"
#include "kit/files.hpp"
#include "rt/args.hpp"

TEST(Cambiaext, ReplacesAfterTheLastDotAnywhere) {
    struct Case {
        const char *file, *ext, *want;
    };
    const Case cases[] = {
        {"C:\\Prog\\Tovix.exe", "txt", "C:\\Prog\\Tovix.txt"},
        {"C:\\Prog\\readme", "log", "C:\\Prog\\readme.log"},
        {"C:\\my.dir\\list", "txt", "C:\\my.txt"},
        {"archive.tar.gz", "zip", "archive.tar.zip"},
        {"", "txt", ".txt"},
        {"name", "", "name."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CAMBIAEXT(c.file, c.ext), c.want) << c.file;
}

TEST(Fixlistfile, CompletesTheName) {
    rt::set_args({"C:\\Prog\\Tovix.exe"});
    struct Case {
        const char *file, *want;
    };
    const Case cases[] = {
        {"out", "out.txt"},
        {"out.csv", "out.csv"},
        {"list.", "list..txt"},
        {"C:\\my.dir\\list", "C:\\my.dir\\list.txt"},
        {"", "C:\\Prog\\Tovix.txt"},
        {" \t", "C:\\Prog\\Tovix.txt"},
        {"sub\\rel", "sub\\rel.txt"},
        {"C:out", "C:out.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FIXLISTFILE(c.file), c.want) << c.file;
}

TEST(Cfileext, TakesTheFileNamePart) {
    EXPECT_EQ(kit::CFILEEXT("C:\\a.b\\c"), "");
    EXPECT_EQ(kit::CFILEEXT("C:\\a\\c.TxT"), "TxT");
    EXPECT_EQ(kit::CFILEEXT("c.txt "), "txt");
    EXPECT_EQ(kit::CFILEEXT("c."), "");
    EXPECT_EQ(kit::CFILEEXT("C:x.y"), "y");
}

// The dispatch as far as it shows in the module state; search texts carry a token no window has.
TEST(Initovix, DispatchesOnPrefixKeywords) {
    const std::string none = "zz-no-such-window-7f3a";
    struct Case {
        std::vector<std::string> args;
        std::string search, list;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{"UNINSTALL", "-K", none}, "", ""},
        {{"uninstallx"}, "", ""},
        {{"CONTACTS"}, "", ""},
        {{"/K", none}, "", ""},
        {{"-K", none}, none, ""},
        {{"-k", none}, none, ""},
        {{"-KILL", none + "x"}, none + "x", ""},
        {{"-K"}, "", ""},
        {{"-K", "   "}, "   ", ""},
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
        INITOVIX();
        EXPECT_EQ(cSearchText, c.search) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(cListFile, c.list) << (c.args.empty() ? "" : c.args[0]);
    }
}
