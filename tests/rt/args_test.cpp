#include <gtest/gtest.h>

#include "rt/args.hpp"

using Args = std::vector<std::string>;

struct SplitCase {
    const char *tail;
    Args want;
};

TEST(Args, SplitsAsTheRuntimeDoes) {
    const SplitCase cases[] = {
        {"", {}},
        {"-K Notepad", {"-K", "Notepad"}},
        {"-K Untitled - Notepad", {"-K", "Untitled", "-", "Notepad"}},
        {"-K \"Untitled - Notepad\"", {"-K", "Untitled - Notepad"}},
        {"  -K   a  ", {"-K", "a"}},
        {"-K \"\"", {"-K", ""}},
        {"\"\" \"\" x", {"", "", "x"}},
        {"-K \" \"", {"-K", " "}},
        {"-K \"open ended", {"-K", "open ended"}},
        {"ab\"cd ef\"gh", {"abcd ef", "gh"}},
        {"\"a\"\"b\"", {"a", "b"}},
        {"a\tb", {"a\tb"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rt::split_args(c.tail), c.want) << "tail: " << c.tail;
}

TEST(Args, TakesAtMost127AfterTheProgram) {
    std::string tail;
    for (int i = 1; i <= 200; ++i)
        tail.append("a").append(std::to_string(i)).append(" ");
    Args got = rt::split_args(tail);
    ASSERT_EQ(got.size(), 127u);
    EXPECT_EQ(got.back(), "a127");
}

TEST(Args, SkipsTheProgramToken) {
    EXPECT_EQ(rt::skip_program_token("tovix.exe -K x"), "-K x");
    EXPECT_EQ(rt::skip_program_token("\"C:\\My Tools\\tovix.exe\" -K x"), "-K x");
    EXPECT_EQ(rt::skip_program_token("\"C:\\My Tools\\tovix.exe\""), "");
    EXPECT_EQ(rt::skip_program_token("tovix.exe"), "");
    EXPECT_EQ(rt::skip_program_token("tovix.exe   \"\" b"), "\"\" b");
}

TEST(Args, PastTheLastIsEmpty) {
    rt::set_args({"C:\\t\\tovix.exe", "-K"});
    EXPECT_EQ(rt::arg(0), "C:\\t\\tovix.exe");
    EXPECT_EQ(rt::arg(1), "-K");
    EXPECT_EQ(rt::arg(2), "");
    EXPECT_EQ(rt::arg(500), "");
}

// The UTF-16 command line splits by the same rule, and keeps every character of an argument.
TEST(Args, SplitsTheWideCommandLineAlike) {
    for (const char *tail :
         {"-K Notepad", "-K \"Untitled - Notepad\" x", "\"\" \"\" x", "-K \"open ended", "ab\"cd ef\"gh"}) {
        std::vector<std::wstring> want;
        for (auto &a : rt::split_args(std::string_view(tail)))
            want.push_back(std::wstring(a.begin(), a.end()));
        std::string t = tail;
        EXPECT_EQ(rt::split_args(std::wstring_view(std::wstring(t.begin(), t.end()))), want) << tail;
    }
    EXPECT_EQ(rt::split_args(std::wstring_view(L"-K \"\u0411\u043b\u043e\u043a \uff02x\uff02\" \u65e5")),
              (std::vector<std::wstring>{L"-K", L"\u0411\u043b\u043e\u043a \uff02x\uff02", L"\u65e5"}));
    EXPECT_EQ(rt::skip_program_token(std::wstring_view(L"\"C:\\My Tools\\tovix.exe\" -K \u0411")),
              L"-K \u0411");
    rt::set_args({"C:\\t\\tovix.exe", "-K", "Notepad"});
    EXPECT_EQ(rt::warg(2), L"Notepad");
    EXPECT_EQ(rt::warg(3), L"");
}
