// tovix.exe against real windows opened by the fixture program.
#include <gtest/gtest.h>

#include "proc.hpp"
#include "winfix.hpp"

using namespace testsupport;

namespace {

long run_tovix(const std::string &args, DWORD ms = 60000) {
    Proc p(quote(tovix_exe()) + " " + args);
    EXPECT_TRUE(p.started());
    return p.wait(ms);
}

} // namespace

TEST(Kill, ClosesEveryMatchingWindowHiddenAndDuplicatesIncluded) {
    std::string t = unique_token("K"), other = unique_token("O");
    std::string a = t + " one", hidden = "hidden " + t, dup = t + " twin";
    Fixture fx({"close:show:" + a, "close:hide:" + hidden, "close:show:" + dup, "close:show:" + dup,
                "close:show:" + other + " stays"});
    EXPECT_EQ(run_tovix("-K " + t), 0);
    EXPECT_FALSE(window_open(a));
    EXPECT_FALSE(window_open(hidden));
    EXPECT_FALSE(window_open(dup));
    EXPECT_TRUE(window_open(other + " stays"));
    EXPECT_EQ(fx.closes_of(dup), 2);
    EXPECT_EQ(fx.closes_of(other + " stays"), 0);
}

TEST(Kill, QuotedCaptionWithBlanksIsOneArgument) {
    std::string t = unique_token("Q");
    Fixture fx({"close:show:Untitled " + t + " - Notepad", "close:show:Untitled " + t});
    EXPECT_EQ(run_tovix("-K \"" + t + " - Notepad\""), 0);
    EXPECT_FALSE(window_open("Untitled " + t + " - Notepad"));
    EXPECT_TRUE(window_open("Untitled " + t));
}

TEST(Kill, RefusingWindowGetsTwentyOneRequestsAndStopsTheRun) {
    std::string t = unique_token("R");
    Fixture fx({"refuse:show:" + t + " stubborn", "close:show:" + t + " behind", "hide:show:hider " + t});
    EXPECT_EQ(run_tovix("-K " + t), 0);
    EXPECT_EQ(fx.closes_of(t + " stubborn"), 21);
    EXPECT_EQ(fx.closes_of(t + " behind"), 0);
    EXPECT_TRUE(window_open(t + " behind"));
}

TEST(Kill, WindowThatHidesInsteadOfClosingCountsAsStaying) {
    std::string t = unique_token("H");
    Fixture fx({"hide:show:" + t});
    EXPECT_EQ(run_tovix("-k " + t), 0);
    EXPECT_EQ(fx.closes_of(t), 21);
}

TEST(Kill, HungWindowDoesNotBlockTheRun) {
    std::string t = unique_token("G");
    Fixture fx({"hang:show:" + t + " hung"});
    Sleep(5500); // the system calls a thread hung once it has not looked for messages for 5 s
    auto start = GetTickCount();
    EXPECT_EQ(run_tovix("-K " + t, 60000), 0);
    EXPECT_LT(GetTickCount() - start, 30000u);
    EXPECT_TRUE(window_open(t + " hung"));
}

// The target asks its user first and takes the foreground meanwhile: the request is waited for,
// and the run goes on to the next match once the user has answered.
TEST(Kill, WaitsForAWindowThatAsksItsUserAndGoesOn) {
    std::string t = unique_token("A");
    Fixture fx({"ask:show:" + t + " asks", "close:show:" + t + " next"});
    Proc tovix(quote(tovix_exe()) + " -K " + t);
    std::string title = "winfix question " + std::to_string(fx.proc->pid());
    HWND box = nullptr;
    ASSERT_TRUE(wait_until([&] { return (box = FindWindowA(nullptr, title.c_str())) != nullptr; }));
    EXPECT_EQ(tovix.wait(1500), -1) << "tovix did not wait for the answer";
    EXPECT_TRUE(window_open(t + " next"));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(tovix.wait(30000), 0);
    EXPECT_FALSE(window_open(t + " asks"));
    EXPECT_FALSE(window_open(t + " next"));
}

TEST(Kill, MutexMarksTheRunningProgramOnly) {
    std::string t = unique_token("M");
    Fixture fx({"mutex:show:" + t});
    EXPECT_EQ(run_tovix("-K " + t), 0);
    auto lines = fx.closes();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], t + " mutex=1");
    HANDLE h = OpenMutexA(SYNCHRONIZE, FALSE, "Tovix");
    EXPECT_EQ(h, nullptr);
    if (h)
        CloseHandle(h);
}

TEST(List, WritesMatchingCaptionsInZOrderByteForByte) {
    std::string t = unique_token("L");
    std::string file = temp_path(t + ".lst");
    Fixture fx({"close:show:" + t + " first and more", "close:hide:" + t + " second",
                "close:show:" + t + " first", "close:show:" + t + " second", "close:show:unrelated"});
    EXPECT_EQ(run_tovix("-L " + quote(file) + " " + t), 0);
    EXPECT_EQ(read_file(file), t + " first and more\r\n" + t + " second\r\n\x1A");
    DeleteFileA(file.c_str());
}

TEST(List, CompletesTheFileNameWithTxt) {
    std::string t = unique_token("X");
    std::string base = temp_path(t);
    Fixture fx({"close:show:" + t});
    EXPECT_EQ(run_tovix("-LIST " + quote(base) + " " + t), 0);
    EXPECT_EQ(read_file(base + ".txt"), t + "\r\n\x1A");
    DeleteFileA((base + ".txt").c_str());
}

TEST(List, NoMatchWritesNoFileAndLeavesAnOldOneAlone) {
    std::string t = unique_token("N");
    std::string fresh = temp_path(t + "a.txt"), old = temp_path(t + "b.txt");
    FILE *f = std::fopen(old.c_str(), "wb");
    std::fputs("earlier content", f);
    std::fclose(f);
    EXPECT_EQ(run_tovix("-L " + quote(fresh) + " " + t), 0);
    EXPECT_FALSE(file_exists(fresh));
    EXPECT_EQ(run_tovix("-L " + quote(old) + " " + t), 0);
    EXPECT_EQ(read_file(old), "earlier content");
    DeleteFileA(old.c_str());
}

TEST(List, EmptyTextListsEveryCaptionItsOwnWindowIncluded) {
    std::string t = unique_token("E");
    std::string file = temp_path(t + ".txt");
    Fixture fx({"close:hide:" + t});
    EXPECT_EQ(run_tovix("-L " + quote(file)), 0);
    std::string text = read_file(file);
    EXPECT_NE(text.find("\r\n" + t + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("Tovix rel. 1.3\r\n"), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\x1A');
    DeleteFileA(file.c_str());
}

TEST(Run, UninstallAndNothingToDoEndWithZero) {
    EXPECT_EQ(run_tovix("UNINSTALL"), 0);
    EXPECT_EQ(run_tovix("uninstall -K Tovix"), 0);
}

TEST(Kill, ItsOwnMainWindowIsAnOrdinaryTarget) {
    EXPECT_EQ(run_tovix("-K \"Tovix rel. 1.3\""), 0);
}
