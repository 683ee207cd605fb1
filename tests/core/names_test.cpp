/*
 * Runs table-driven checks of three name helpers: CAMBIAEXT replaces the extension, FIXLISTFILE
 * completes a list file name, and CFILEEXT extracts an extension. FIXLISTFILE falls back on the
 * program path set through rt::set_args.
 */
#include <gtest/gtest.h>

#include "core/tovix_base.hpp"
#include "core/tovix_kill.hpp"
#include "kit/sys/files.hpp"
#include "rt/args.hpp"
#include "rt/wide.hpp"

// The last dot counts even inside a folder name, so "C:\my.dir\list" loses everything after "my".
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
    // An empty or blank name yields the program path with "txt", here C:\Prog\Tovix.txt.
    rt::set_args({"C:\\Prog\\Tovix.exe"});
    struct Case {
        const wchar_t *file, *want;
    };
    // Unlike CAMBIAEXT, only a dot in the file name part counts, and "list." keeps its dot before
    // ".txt" is appended.
    const Case cases[] = {
        {L"out", L"out.txt"},
        {L"out.csv", L"out.csv"},
        {L"list.", L"list..txt"},
        {L"C:\\my.dir\\list", L"C:\\my.dir\\list.txt"},
        {L"", L"C:\\Prog\\Tovix.txt"},
        {L" \t", L"C:\\Prog\\Tovix.txt"},
        {L"sub\\rel", L"sub\\rel.txt"},
        {L"C:out", L"C:out.txt"},
        // Names the code page cannot spell keep every character.
        {L"C:\\Micha\u0142\\list", L"C:\\Micha\u0142\\list.txt"},
        {L"C:\\d\\\uFF4C\uFF49\uFF53\uFF54", L"C:\\d\\\uFF4C\uFF49\uFF53\uFF54.txt"},
        {L"C:\\d\\a\uFF3Cb", L"C:\\d\\a\uFF3Cb.txt"},
        {L"C:\\\u0434\u043E\u043C.\u0442\u0445\u0442", L"C:\\\u0434\u043E\u043C.\u0442\u0445\u0442"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FIXLISTFILE(c.file), c.want) << rt::ansi_of(c.file);
}

TEST(Cfileext, TakesTheFileNamePart) {
    // A dot in a folder gives no extension, a trailing space is dropped, a bare trailing dot gives
    // "", and a drive-relative name still yields one.
    EXPECT_EQ(kit::CFILEEXT("C:\\a.b\\c"), "");
    EXPECT_EQ(kit::CFILEEXT("C:\\a\\c.TxT"), "TxT");
    EXPECT_EQ(kit::CFILEEXT("c.txt "), "txt");
    EXPECT_EQ(kit::CFILEEXT("c."), "");
    EXPECT_EQ(kit::CFILEEXT("C:x.y"), "y");
}
