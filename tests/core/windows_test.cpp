// tovix.exe against real windows opened by the fixture program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "proc.hpp"
#include "rt/wide.hpp"
#include "winfix.hpp"

using namespace testsupport;

namespace {

long run_tovix(const std::string &args, DWORD ms = 60000) {
    Proc p(quote(tovix_exe()) + " " + args);
    EXPECT_TRUE(p.started());
    return p.wait(ms);
}

// The same with arguments that hold characters the code page lacks: plain, then escaped
// ("\\uXXXX" as in winfix).
long run_tovix_wide(const std::string &plain, const std::string &escaped, DWORD ms = 60000) {
    Proc p(rt::wide_of(quote(tovix_exe()) + " " + plain) + winfix::wide_caption(escaped));
    EXPECT_TRUE(p.started());
    return p.wait(ms);
}

// The program built to wait only 3 s for a window busy with the close request.
std::string quick_exe() { return helper_exe("tovix_quick"); }
const DWORD quick_timeout_ms = 3000;

// Wants of n windows that close, captions "token 01" to "token n" (no caption begins another).
std::vector<std::string> closing_windows(const std::string &token, int n,
                                         std::vector<std::string> &captions) {
    std::vector<std::string> wants;
    for (int i = 1; i <= n; ++i) {
        char num[8];
        std::snprintf(num, sizeof num, "%02d", i);
        captions.push_back(token + " " + num);
        wants.push_back("close:show:" + captions.back());
    }
    return wants;
}

// s with each word "T" replaced by the token.
std::string with_token(const std::string &s, const std::string &token) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == 'T' && (i == 0 || s[i - 1] == ' ') && (i + 1 == s.size() || s[i + 1] == ' '))
            r += token;
        else
            r += s[i];
    return r;
}

std::vector<std::string> wants_with_token(const std::vector<std::string> &wants, const std::string &token) {
    std::vector<std::string> out;
    for (auto &w : wants) {
        size_t c2 = w.find(':', w.find(':') + 1);
        out.push_back(w.substr(0, c2 + 1) + with_token(w.substr(c2 + 1), token));
    }
    return out;
}

// 60 windows that close, below windows of another program that come and go at the top.
std::unique_ptr<Fixture> windows_under_churn(const std::string &token, std::vector<std::string> &captions) {
    auto wants = closing_windows(token, 60, captions);
    wants.insert(wants.begin(), "churn:show:winfix churn");
    return std::make_unique<Fixture>(wants);
}

std::vector<std::string> files_in(const std::string &folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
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

// The program's own main window is not asked to close; another program's window of that caption is.
TEST(Kill, ItsOwnMainWindowIsLeftAlone) {
    std::string t = unique_token("V");
    Fixture fx({"close:show:Tovix rel. 1.3 " + t});
    EXPECT_EQ(run_tovix("-K \"Tovix rel. 1.3\""), 0);
    EXPECT_EQ(fx.closes_of("Tovix rel. 1.3 " + t), 1);
}

// The text is matched as it was typed against the captions as the windows hold them: no
// character the code page lacks stands in for another, nor for a real "?".
TEST(Kill, MatchesTextAndCaptionsOutsideTheCodePage) {
    struct Row {
        const char *name;
        std::string text; // "T" stands for the test's token, "\\uXXXX" for a character
        std::vector<std::string> wants;
        std::vector<std::string> closed; // the captions asked to close; the others stay
    };
    const std::string note = "T \\u0411\\u043b\\u043e\\u043a\\u043d\\u043e\\u0442"; // Cyrillic, 7 letters
    const std::string greek = "T \\u0391\\u03c1\\u03c7\\u03b5\\u03af\\u03bf";       // 6 letters
    const std::string cjk = "T \\u65e5\\u672c\\u8a9e";                              // 3 letters
    const Row rows[] = {
        {"Cyrillic",
         note,
         {"close:wide:" + note + " - Editor",
          "close:wide:T \\u0414\\u043e\\u043a\\u0443\\u043c\\u0435\\u043d\\u0442\\u0031 - Word",
          "close:show:T ??????? ask",
          "close:wide:T \\u03a3\\u03b7\\u03bc\\u03b5\\u03af\\u03c9\\u03bc\\u03b1"},
         {note + " - Editor"}},
        {"Greek",
         greek,
         {"close:wide:T \\u041f\\u0440\\u0438\\u0432\\u0435\\u0442", "close:wide:" + greek + " 1",
          "close:wide:T \\u65e5\\u672c\\u8a9e\\u306e\\u30e1\\u30e2", "close:show:T ??????"},
         {greek + " 1"}},
        {"CJK",
         cjk,
         {"close:show:T ??? x", "close:wide:T \\u041c\\u0438\\u0440 x",
          "close:wide:" + cjk + "\\u306e\\u30e1\\u30e2"},
         {cjk + "\\u306e\\u30e1\\u30e2"}},
        {"real question marks",
         "T ??",
         {"close:wide:T \\u041c\\u044b x", "close:show:T ?? x", "close:wide:T \\u03b1\\u03b2 x"},
         {"T ?? x"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::string t = unique_token("U");
        Fixture fx(wants_with_token(row.wants, t));
        EXPECT_EQ(run_tovix_wide("-K ", quote(with_token(row.text, t))), 0);
        for (size_t i = 0; i < row.wants.size(); ++i) {
            const std::string &caption = fx.captions[i];
            bool asked = std::any_of(row.closed.begin(), row.closed.end(),
                                     [&](const std::string &c) { return with_token(c, t) == caption; });
            bool wide = row.wants[i].find(":wide:") != std::string::npos;
            EXPECT_EQ(fx.closes_of(caption), asked ? 1 : 0) << caption;
            EXPECT_EQ(window_open(caption, wide), !asked) << caption;
        }
    }
}

// A caption is listed once by the prefix rule on the text the window holds, and written in the
// code page, with CR, LF and 0x1A as blanks.
TEST(List, ListsCaptionsAsTheWindowsHoldThemOnceEach) {
    std::string t = unique_token("P");
    const std::string mir = "T \\u041c\\u0438\\u0440";
    std::vector<std::string> wants = wants_with_token(
        {"close:wide:" + mir + " \\u0438", "close:wide:" + mir, "close:wide:T \\u0414\\u043e\\u043c",
         "close:show:T ???", "close:wide:T a\\u000d\\u000ab\\u001ac", "close:show:T ???"},
        t);
    Fixture fx(wants);
    std::string file = temp_path(t + ".txt");
    // Code page 1252 lacks the Cyrillic letters: each is written "?".
    EXPECT_EQ(run_tovix("-L " + quote(file) + " " + t), 0);
    EXPECT_EQ(read_file(file), t + " ??? ?\r\n" + t + " ???\r\n" + t + " ???\r\n" + t + " a  b c\r\n\x1A");
    EXPECT_EQ(run_tovix_wide("-L " + quote(file) + " ", quote(with_token(mir, t))), 0);
    EXPECT_EQ(read_file(file), t + " ??? ?\r\n\x1A");
    EXPECT_EQ(run_tovix("-L " + quote(file) + " " + quote(with_token("T ???", t))), 0);
    EXPECT_EQ(read_file(file), t + " ???\r\n\x1A");
    DeleteFileA(file.c_str());
}

// The request goes to the window whose caption matched, found by the walk: not to a window whose
// caption differs only in case, and also to a window whose caption does not fit the ANSI code page.
TEST(Kill, AsksTheWindowWhoseCaptionMatched) {
    struct Row {
        const char *name;
        std::vector<std::string> wants; // "T" stands for the test's token
        std::string text;
        std::map<std::string, int> requests; // caption -> close requests it got
        std::vector<std::string> open_after, wide_closed;
    };
    const Row rows[] = {
        {"a refusing window above, its caption differing only in case",
         {"refuse:show:T Report", "close:show:T report"},
         "T r",
         {{"T Report", 0}, {"T report", 1}},
         {"T Report"},
         {}},
        {"a closing window above, its caption differing only in case",
         {"close:show:T Report", "close:show:T report"},
         "T r",
         {{"T Report", 0}, {"T report", 1}},
         {"T Report"},
         {}},
        {"a Unicode caption above three ANSI ones",
         {"close:wide:\\u6771\\u4eac T W - Editor", "close:show:T 0001 - Editor",
          "close:show:T 0002 - Editor", "close:show:T 0003 - Editor"},
         " - Editor",
         {{"\\u6771\\u4eac T W - Editor", 1},
          {"T 0001 - Editor", 1},
          {"T 0002 - Editor", 1},
          {"T 0003 - Editor", 1}},
         {},
         {"\\u6771\\u4eac T W - Editor"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::string t = unique_token("C");
        auto sub = [&](const std::string &s) { return with_token(s, t); };
        std::vector<std::string> wants = wants_with_token(row.wants, t);
        Fixture fx(wants);
        std::string text = sub(row.text);
        EXPECT_EQ(run_tovix("-K " + quote(text)), 0);
        for (auto &[caption, n] : row.requests)
            EXPECT_EQ(fx.closes_of(sub(caption)), n) << sub(caption);
        for (auto &c : row.open_after)
            EXPECT_TRUE(window_open(sub(c))) << sub(c);
        for (auto &c : row.wide_closed)
            EXPECT_FALSE(window_open(sub(c), true)) << sub(c);
    }
}

// Whatever its targets do, a kill ends, no window is asked more than 21 times, and no prompt a
// target opens for its user is answered by the kill.
TEST(Kill, EndsWhateverItsTargetsDo) {
    struct Row {
        const char *name;
        std::vector<std::string> wants; // "T" stands for the test's token
        std::map<std::string, int> requests;
        std::vector<std::string> open_after;
        bool box_stays = false; // the first window's question box is still open after the run
    };
    const Row rows[] = {
        {"two windows that move to the bottom when asked",
         {"bottom:show:T one", "bottom:show:T two", "close:hide:T three"},
         {{"T one", 21}, {"T two", 21}, {"T three", 1}},
         {"T one", "T two"}},
        {"a window that makes itself again when closed",
         {"recreate:show:T again", "close:show:T behind"},
         {{"T again", 1}, {"T behind", 1}},
         {"T again"}},
        {"a window asking its user in a box whose caption matches, unanswered",
         {"asktitled:show:T asks", "close:show:T next"},
         {{"T asks", 1}, {"T next", 0}},
         {"T asks", "T next"},
         true},
        {"a window asking its user in a box whose caption does not match, unanswered",
         {"ask:show:T asks", "close:show:T next"},
         {{"T asks", 1}, {"T next", 0}},
         {"T asks", "T next"},
         true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::string t = unique_token("B");
        auto sub = [&](const std::string &s) { return with_token(s, t); };
        std::vector<std::string> wants = wants_with_token(row.wants, t);
        Fixture fx(wants);
        auto start = GetTickCount();
        Proc tovix(quote(quick_exe()) + " -K " + t);
        EXPECT_EQ(tovix.wait(60000), 0);
        EXPECT_LT(GetTickCount() - start, quick_timeout_ms + 20000);
        for (auto &[caption, n] : row.requests)
            EXPECT_EQ(fx.closes_of(sub(caption)), n) << sub(caption);
        for (auto &c : row.open_after)
            EXPECT_TRUE(window_open(sub(c))) << sub(c);
        if (row.box_stays) {
            std::string title = row.wants[0].rfind("asktitled", 0) == 0
                                    ? sub("T asks")
                                    : "winfix question " + std::to_string(fx.proc->pid());
            HWND box = FindWindowA("#32770", title.c_str());
            EXPECT_NE(box, nullptr) << "the user's question was answered for them";
            // One question only: a second request would have opened another inside the first.
            if (box) {
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                EXPECT_TRUE(wait_until([&] { return !window_open(sub("T asks")); }));
            }
            EXPECT_EQ(FindWindowA("#32770", title.c_str()), nullptr);
        }
    }
}

// Other programs' windows come and go at the top of the Z order while the walk goes on.
TEST(Kill, ClosesEveryMatchWhileWindowsComeAndGoAtTheTop) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string t = unique_token("Z");
        std::vector<std::string> captions;
        auto fx = windows_under_churn(t, captions);
        EXPECT_EQ(run_tovix("-K " + t), 0);
        int open = 0;
        for (auto &c : captions)
            open += window_open(c);
        EXPECT_EQ(open, 0);
    }
}

TEST(List, ListsEveryMatchWhileWindowsComeAndGoAtTheTop) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string t = unique_token("Y");
        std::vector<std::string> captions;
        auto fx = windows_under_churn(t, captions);
        std::string file = temp_path(t + ".txt"), want;
        for (auto &c : captions)
            want += c + "\r\n";
        EXPECT_EQ(run_tovix("-L " + quote(file) + " " + t), 0);
        EXPECT_EQ(read_file(file), want + "\x1A");
        DeleteFileA(file.c_str());
    }
}

// A list file is written beside its target and then put in its place: a write that fails leaves
// an earlier file as it was, leaves nothing behind, and ends the run with exit code 2.
TEST(List, FileThatCannotBeWrittenLeavesTheOldOneAndEndsWithTwo) {
    std::string t = unique_token("W");
    std::string folder = temp_path(t);
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    Fixture fx({"close:hide:" + t + " listed"});
    const std::string old_text(4000, 'o');
    struct Row {
        const char *name;
        std::string file;
        bool old_file, lock;
        long code;
        bool read_only = false;
    };
    const Row rows[] = {
        {"a missing folder", folder + "\\missing\\list.txt", false, false, 2},
        {"a name with characters no file name may hold", folder + "\\a<b>.txt", false, false, 2},
        {"a name too long", folder + "\\" + std::string(300, 'n') + ".txt", false, false, 2},
        {"a file held open by another program", folder + "\\held.txt", true, true, 2},
        {"a file marked read-only", folder + "\\ro.txt", true, false, 2, true},
        {"an earlier, longer file", folder + "\\old.txt", true, false, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.old_file) {
            FILE *f = std::fopen(row.file.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(old_text.data(), 1, old_text.size(), f);
            std::fclose(f);
        }
        if (row.read_only) {
            ASSERT_TRUE(SetFileAttributesA(row.file.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        HANDLE held = row.lock ? CreateFileA(row.file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, 0, nullptr)
                               : INVALID_HANDLE_VALUE;
        EXPECT_EQ(run_tovix("-L " + quote(row.file) + " " + t), row.code);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        if (row.code == 0) {
            EXPECT_EQ(read_file(row.file), t + " listed\r\n\x1A");
        } else if (row.old_file) {
            EXPECT_EQ(read_file(row.file), old_text);
        }
        if (row.read_only) {
            EXPECT_TRUE(GetFileAttributesA(row.file.c_str()) & FILE_ATTRIBUTE_READONLY);
            SetFileAttributesA(row.file.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        std::vector<std::string> left = files_in(folder);
        EXPECT_EQ(left.size(), row.old_file ? 1u : 0u) << (left.empty() ? "" : left.back());
        DeleteFileA(row.file.c_str());
    }
    RemoveDirectoryA(folder.c_str());
}

// The list file is written where it was named, whatever the script of its folder and name: no
// character stands in for another (the system's best fit would make "\u0142" an "l", a fullwidth
// letter its ASCII twin and a fullwidth reverse solidus a real one).
TEST(List, WritesTheFileWhereItWasNamedInAnyScript) {
    std::string t = unique_token("U");
    const std::wstring base = rt::wide_of(temp_path(t));
    ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
    Fixture fx({"close:hide:" + t + " named"});
    const std::string listed = t + " named\r\n\x1A";
    struct Row {
        const char *name;
        std::vector<std::wstring> folders; // made first, below base
        std::wstring file;                 // the list file named, below base
        std::wstring twin;                 // a file of its look-alike, which must stay as it was
        const wchar_t *added = L"";        // what completes the name
    };
    const Row rows[] = {
        {"Polish", {L"Micha\u0142", L"Michal"}, L"Micha\u0142\\list.txt", L"Michal\\list.txt"},
        {"fullwidth letters", {}, L"\uFF4C\uFF49\uFF53\uFF54.txt", L"list.txt"},
        {"fullwidth reverse solidus", {L"a"}, L"a\uFF3Cb.txt", L"a\\b.txt"},
        {"Cyrillic",
         {L"\u0414\u043E\u043A"},
         L"\u0414\u043E\u043A\\\u0441\u043F\u0438\u0441\u043E\u043A.txt",
         L""},
        {"Hebrew", {L"\u05E7\u05D1\u05E6"}, L"\u05E7\u05D1\u05E6\\list.txt", L""},
        {"Thai", {L"\u0E44\u0E1F\u0E25\u0E4C"}, L"\u0E44\u0E1F\u0E25\u0E4C\\list", L"", L".txt"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto &f : row.folders)
            ASSERT_TRUE(CreateDirectoryW((base + L"\\" + f).c_str(), nullptr));
        const std::wstring twin = row.twin.empty() ? L"" : base + L"\\" + row.twin;
        if (!twin.empty()) {
            HANDLE h = CreateFileW(twin.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            DWORD put = 0;
            WriteFile(h, "twin", 4, &put, nullptr);
            CloseHandle(h);
        }
        const std::wstring file = base + L"\\" + row.file;
        Proc p(rt::wide_of(quote(tovix_exe()) + " -L \"") + file + rt::wide_of("\" " + t));
        ASSERT_TRUE(p.started());
        EXPECT_EQ(p.wait(60000), 0);
        const std::wstring written = file + row.added;
        EXPECT_EQ(read_file(written), listed);
        if (!twin.empty()) {
            EXPECT_EQ(read_file(twin), "twin");
        }
        DeleteFileW(written.c_str());
        if (!twin.empty())
            DeleteFileW(twin.c_str());
        for (auto f = row.folders.rbegin(); f != row.folders.rend(); ++f)
            EXPECT_TRUE(RemoveDirectoryW((base + L"\\" + *f).c_str()));
    }
    // Nothing was written anywhere else.
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((base + L"\\*").c_str(), &fd);
    std::vector<std::wstring> left;
    if (h != INVALID_HANDLE_VALUE) {
        do
            if (fd.cFileName != std::wstring(L".") && fd.cFileName != std::wstring(L".."))
                left.push_back(fd.cFileName);
        while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    EXPECT_TRUE(left.empty()) << rt::ansi_of(left.empty() ? L"" : left.front());
    // A folder that is not there ends the run with 2 and writes nothing.
    Proc missing(rt::wide_of(quote(tovix_exe()) + " -L \"") + base + L"\\\u041D\u0435\u0442\\list.txt" +
                 rt::wide_of("\" " + t));
    ASSERT_TRUE(missing.started());
    EXPECT_EQ(missing.wait(60000), 2);
    EXPECT_TRUE(RemoveDirectoryW(base.c_str()));
}

// The default list file is the program's own path with ".txt", also in a folder the code page
// cannot spell.
TEST(List, DefaultFileBesideTheProgramInAnyScript) {
    std::string t = unique_token("V");
    const std::wstring folder = rt::wide_of(temp_path(t)) + L"\u0410\u0411\u0412";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring exe = folder + L"\\tovix.exe";
    ASSERT_TRUE(CopyFileW(rt::wide_of(tovix_exe()).c_str(), exe.c_str(), FALSE));
    Fixture fx({"close:hide:" + t + " beside"});
    Proc p(L"\"" + exe + L"\" -L \"\" " + rt::wide_of(t));
    ASSERT_TRUE(p.started());
    EXPECT_EQ(p.wait(60000), 0);
    EXPECT_EQ(read_file(folder + L"\\tovix.txt"), t + " beside\r\n\x1A");
    DeleteFileW((folder + L"\\tovix.txt").c_str());
    DeleteFileW(exe.c_str());
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
}

// A list file marked hidden or as the system's is replaced and keeps its marks.
TEST(List, ReplacedFileKeepsItsHiddenAndSystemMarks) {
    std::string t = unique_token("M");
    Fixture fx({"close:hide:" + t + " marked"});
    const DWORD marks[] = {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM};
    for (DWORD m : marks) {
        SCOPED_TRACE(m);
        std::string file = temp_path(t + ".txt");
        FILE *f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("earlier", f);
        std::fclose(f);
        ASSERT_TRUE(SetFileAttributesA(file.c_str(), m));
        EXPECT_EQ(run_tovix("-L " + quote(file) + " " + t), 0);
        EXPECT_EQ(read_file(file), t + " marked\r\n\x1A");
        DWORD a = GetFileAttributesA(file.c_str());
        EXPECT_EQ(a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), m);
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(file.c_str());
    }
}

// Real folders of 240 to 260 characters: every list path that the system lets a program write is
// written (the file made beside it is never longer), a longer one ends the run with exit code 2,
// and nothing is left behind either way.
TEST(List, DeepFoldersUpToTheLongestPathTheSystemTakes) {
    std::string t = unique_token("D");
    std::string base = temp_path(t);
    ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr));
    Fixture fx({"close:hide:" + t + " deep"});
    auto whole = [](const std::string &path) { return L"\\\\?\\" + std::wstring(path.begin(), path.end()); };
    auto left_in = [&](const std::string &folder) {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((whole(folder) + L"\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(fd.cFileName);
        while (FindNextFileW(h, &fd));
        FindClose(h);
        return names;
    };
    bool longest_taken = false;
    for (size_t len : {240u, 247u, 248u, 250u, 254u, 255u, 256u, 257u, 258u, 260u}) {
        std::string folder = base + "\\" + std::string(len - base.size() - 1, 'd');
        ASSERT_TRUE(CreateDirectoryW(whole(folder).c_str(), nullptr)) << len;
        for (const char *name : {"list.txt", "a.b"}) {
            std::string file = folder + "\\" + name;
            SCOPED_TRACE(std::to_string(file.size()) + " characters");
            // Whether the system takes the path, seen by writing there: that file is then the
            // earlier one that the list replaces.
            HANDLE probe = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            bool writable = probe != INVALID_HANDLE_VALUE;
            if (writable) {
                DWORD put = 0;
                WriteFile(probe, "earlier", 7, &put, nullptr);
                CloseHandle(probe);
                longest_taken = longest_taken || file.size() >= MAX_PATH - 1;
            }
            if (file.size() < MAX_PATH) {
                EXPECT_TRUE(writable); // what every system takes
            }
            EXPECT_EQ(run_tovix("-L " + quote(file) + " " + t), writable ? 0 : 2);
            std::vector<std::wstring> left = left_in(folder);
            EXPECT_EQ(left.size(), writable ? 1u : 0u);
            if (writable) {
                EXPECT_EQ(read_file(file), t + " deep\r\n\x1A");
            }
            DeleteFileA(file.c_str());
        }
        EXPECT_TRUE(RemoveDirectoryW(whole(folder).c_str()));
    }
    EXPECT_TRUE(longest_taken);
    RemoveDirectoryA(base.c_str());
}

// A start loads only what every run needs: the mail, socket, automation and bar libraries
// come with their first use (delay-loaded), the shell's and dialogs' ones through the kit.
TEST(Run, StartsWithOnlyTheLibrariesEveryRunNeeds) {
    HMODULE m = LoadLibraryExA(tovix_exe().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(m, nullptr);
    auto base = reinterpret_cast<const BYTE *>(m);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER *>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::set<std::string> dlls;
    for (auto d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress); d->Name; ++d)
        dlls.insert(rt::upper(reinterpret_cast<const char *>(base + d->Name)));
    FreeLibrary(m);
    EXPECT_EQ(dlls, (std::set<std::string>{"ADVAPI32.DLL", "GDI32.DLL", "KERNEL32.DLL", "MSVCRT.DLL",
                                           "OLE32.DLL", "USER32.DLL"}));
}
