#include <gtest/gtest.h>

#include "core/tovix_base.hpp"
#include "core/tovix_kill.hpp"
#include "kit/sys/files.hpp"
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
        {"out", "out.txt"},           {"out.csv", "out.csv"},
        {"list.", "list..txt"},       {"C:\\my.dir\\list", "C:\\my.dir\\list.txt"},
        {"", "C:\\Prog\\Tovix.txt"},  {" \t", "C:\\Prog\\Tovix.txt"},
        {"sub\\rel", "sub\\rel.txt"}, {"C:out", "C:out.txt"},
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
