/*
 * Pins rt's command-line helpers: split_args breaks the text after the program into arguments,
 * skip_program_token drops the program token, and set_args feeds arg and warg. The cases fix the
 * quoting rules: a quote opens a quoted stretch even mid-token, a closing quote ends the argument,
 * an unclosed quote runs to the end, empty quotes give an empty argument, and only spaces
 * separate, so a tab stays inside.
 */
#include <gtest/gtest.h>

#include "rt/args.hpp"

using Args = std::vector<std::wstring>;

struct SplitCase {
    const wchar_t *tail;
    Args want;
};

TEST(Args, SplitsAsTheRuntimeDoes) {
    const SplitCase cases[] = {
        {L"", {}},
        {L"-K Notepad", {L"-K", L"Notepad"}},
        {L"-K Untitled - Notepad", {L"-K", L"Untitled", L"-", L"Notepad"}},
        {L"-K \"Untitled - Notepad\"", {L"-K", L"Untitled - Notepad"}},
        {L"  -K   a  ", {L"-K", L"a"}},
        {L"-K \"\"", {L"-K", L""}},
        {L"\"\" \"\" x", {L"", L"", L"x"}},
        {L"-K \" \"", {L"-K", L" "}},
        {L"-K \"open ended", {L"-K", L"open ended"}},
        {L"ab\"cd ef\"gh", {L"abcd ef", L"gh"}},
        {L"\"a\"\"b\"", {L"a", L"b"}},
        {L"a\tb", {L"a\tb"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rt::split_args(std::wstring_view(c.tail)), c.want) << "case " << (&c - cases);
}

// Tokens a1 to a200 are given; only the first 127 are kept, so the last is a127.
TEST(Args, TakesAtMost127AfterTheProgram) {
    std::wstring tail;
    for (int i = 1; i <= 200; ++i)
        tail.append(L"a").append(std::to_wstring(i)).append(L" ");
    Args got = rt::split_args(std::wstring_view(tail));
    ASSERT_EQ(got.size(), 127u);
    EXPECT_EQ(got.back(), L"a127");
}

// A quoted program path with spaces counts as one token; the spaces after it are dropped and the
// rest stays verbatim, empty quotes included.
TEST(Args, SkipsTheProgramToken) {
    struct Case {
        const wchar_t *cmdline, *tail;
    };
    const Case cases[] = {
        {L"tovix.exe -K x", L"-K x"},          {L"\"C:\\My Tools\\tovix.exe\" -K x", L"-K x"},
        {L"\"C:\\My Tools\\tovix.exe\"", L""}, {L"tovix.exe", L""},
        {L"tovix.exe   \"\" b", L"\"\" b"},    {L"\"C:\\My Tools\\tovix.exe\" -K \u0411", L"-K \u0411"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rt::skip_program_token(std::wstring_view(c.cmdline)), c.tail) << "case " << (&c - cases);
}

// Index 0 is the program, and any index past the last gives empty text.
TEST(Args, PastTheLastIsEmpty) {
    rt::set_args({"C:\\t\\tovix.exe", "-K"});
    EXPECT_EQ(rt::arg(0), "C:\\t\\tovix.exe");
    EXPECT_EQ(rt::arg(1), "-K");
    EXPECT_EQ(rt::arg(2), "");
    EXPECT_EQ(rt::arg(500), "");
}

// Every character of an argument is kept, the code page's or not.
TEST(Args, KeepsEveryCharacterOfAnArgument) {
    // U+FF02 looks like a quote but is an ordinary character, so it stays inside the argument.
    EXPECT_EQ(rt::split_args(std::wstring_view(L"-K \"\u0411\u043b\u043e\u043a \uff02x\uff02\" \u65e5")),
              (Args{L"-K", L"\u0411\u043b\u043e\u043a \uff02x\uff02", L"\u65e5"}));
    rt::set_args({"C:\\t\\tovix.exe", "-K", "Notepad"});
    EXPECT_EQ(rt::warg(2), L"Notepad");
    EXPECT_EQ(rt::warg(3), L"");
}
