// The error handler end to end: errfix.exe starts like the program, meets an error, and the
// test drives the real error dialog and reads the log that was written.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "drive.hpp"
#include "errors/errsysw_log.hpp"
#include "kit/sys/files.hpp"
#include "proc.hpp"

using namespace testsupport;

namespace {

// The path of the helper program every test starts; the dialog caption and the log's path line are
// checked against this same path.
std::string fixture() { return helper_exe("errfix"); }

// One run of the fixture owns the process and two files: the result file, where the fixture writes
// lines, and the log, where the error handler writes. Both files are removed before the start and
// again after the run.
struct FixRun {
    std::string result, log;
    std::unique_ptr<Proc> proc;

    explicit FixRun(const std::string &scenario, const std::string &extra = "",
                    const std::string &log_path = "") {
        // A fresh token per run keeps these file names apart from other runs. For example, token T
        // gives T.txt and T.log in the temp folder.
        std::string t = unique_token("err");
        result = temp_path(t + ".txt");
        log = log_path.empty() ? temp_path(t + ".log") : log_path;
        // Deleting both files first means any file found later was written by this run. The tests
        // that expect no log rely on this.
        DeleteFileA(result.c_str());
        DeleteFileA(log.c_str());
        // The argument order is scenario, result path, log path, then the extra words. The extra
        // words may be empty, which leaves a trailing space.
        proc = std::make_unique<Proc>(quote(fixture()) + " " + scenario + " " + quote(result) + " " +
                                      quote(log) + " " + extra);
        // EXPECT rather than ASSERT, because a constructor cannot end the test: a failed start is
        // recorded and the test goes on.
        EXPECT_TRUE(proc->started());
    }
    ~FixRun() {
        // The process object is released before its two files are deleted.
        proc.reset();
        DeleteFileA(result.c_str());
        DeleteFileA(log.c_str());
    }

    // Reads the result file again on each call, so polling through has() sees lines as the fixture
    // appends them.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(read_file(result));
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }
    // Matches whole lines, not substrings: "try 2" does not match "try 20".
    bool has(const std::string &line) const {
        auto l = lines();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    // Polls has() until the line appears or ms runs out, which is 20 seconds by default.
    bool wait_line(const std::string &line, int ms = 20000) const {
        return wait_until([&] { return has(line); }, ms);
    }
    // The number after "key=" in the result file.
    unsigned number(const std::string &key) const {
        // The first line that starts with key= wins. For example, "raise_line=42" with key
        // "raise_line" gives 42. stoul throws if no digits follow the '='.
        for (auto &l : lines())
            if (l.rfind(key + "=", 0) == 0)
                return unsigned(std::stoul(l.substr(key.size() + 1)));
        // A missing key fails the test but still returns 0, so the caller's comparison runs and
        // reports too.
        ADD_FAILURE() << "no " << key;
        return 0;
    }
    std::string log_text() const { return read_file(log); }

    // A visible top-level window of the fixture's process whose caption begins with prefix.
    HWND window(const std::string &prefix, HWND other_than = nullptr) const {
        // rfind(prefix, 0) == 0 is a prefix test. other_than lets a caller skip a window it
        // already holds, so it finds the next one with the same prefix.
        for (HWND h : drive::top_windows(proc->pid()))
            if (h != other_than && drive::text(h).rfind(prefix, 0) == 0)
                return h;
        return nullptr;
    }
    // Waits up to ms for an "Error " window. After the timeout it returns null with a failure
    // recorded, so callers ASSERT on the result before using it.
    HWND dialog(HWND other_than = nullptr, int ms = 30000) const {
        HWND d = nullptr;
        wait_until([&] { return (d = window("Error ", other_than)) != nullptr; }, ms);
        EXPECT_NE(d, nullptr) << "no error dialog";
        if (d)
            Sleep(300); // let it paint
        return d;
    }
};

// A control's top-left corner in the dialog's client coordinates. The screen rectangle is mapped
// as two points, its top-left and bottom-right, and only the first is returned.
POINT pos_in(HWND dlg, HWND ctl) {
    RECT r;
    GetWindowRect(ctl, &r);
    MapWindowPoints(HWND_DESKTOP, dlg, reinterpret_cast<POINT *>(&r), 2);
    return {r.left, r.top};
}

// The outer size from the screen rectangle, so borders count. For example, left 100 and right 160
// give cx 60.
SIZE size_of(HWND ctl) {
    RECT r;
    GetWindowRect(ctl, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// BS_TYPEMASK strips other style bits such as WS_TABSTOP, so only a real default push button
// compares equal.
bool is_default(HWND btn) { return (GetWindowLongA(btn, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

// Read as wide text: Wine hands an ANSI LB_GETTEXT to another process unconverted.
std::vector<std::string> list_lines(HWND list) {
    // One entry per list item, in list order, with each item converted to the ANSI code page after
    // reading.
    std::vector<std::string> out;
    LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        wchar_t wide[1024] = L"";
        SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(wide));
        char buf[1024] = "";
        // A length of -1 converts through the terminating zero, so buf stays terminated.
        WideCharToMultiByte(CP_ACP, 0, wide, -1, buf, sizeof buf, nullptr, nullptr);
        out.push_back(buf);
    }
    return out;
}

// The "Stack Calls" lines of a log.
std::vector<std::string> stack_lines(const std::string &log) {
    std::vector<std::string> out;
    // The header and its underline must match together. Without them the result is empty, and the
    // callers' size ASSERTs then fail.
    size_t p = log.find("Stack Calls\r\n===========\r\n");
    if (p == std::string::npos)
        return out;
    // "Stack Calls\r\n" is 13 characters, so p + 13 is the start of the underline. The next CRLF
    // ends the underline, and +2 steps to the first entry.
    p = log.find("\r\n", p + 13) + 2;
    // Stops at the first empty line (e == p) or when no CRLF is left, so only the block under the
    // header, up to its blank line, is returned.
    for (size_t e; (e = log.find("\r\n", p)) != std::string::npos && e > p; p = e + 2)
        out.push_back(log.substr(p, e - p));
    return out;
}

bool contains(const std::string &s, const std::string &part) { return s.find(part) != std::string::npos; }

// A screenshot of the window, cropped from the display, as build/screens/NAME.png.
void shoot(const std::string &name, HWND w) {
    const char *build = getenv("TOVIX_BUILD"); // the build folder as the host names it
    // An ASSERT in a void helper returns from shoot only; the calling test carries on with the
    // failure recorded.
    ASSERT_NE(build, nullptr) << "TOVIX_BUILD is not set: run the test through ctest";
    RECT r;
    GetWindowRect(w, &r);
    // out is a path on the host. "Z:" + out below names the same file from the Windows side.
    std::string dir = std::string(build) + "/screens", out = dir + "/" + name + ".png";
    // Removing an older shot lets the wait below see only this run's file.
    DeleteFileA(("Z:" + out).c_str());
    // Adds an 8-pixel margin on every side: width and height grow by 16, and the origin moves 8
    // left and up, clamped at 0. For example, a window at (100, 50) sized 450x380 gives
    // "466x396+92+42".
    std::string geometry =
        std::to_string(r.right - r.left + 16) + "x" + std::to_string(r.bottom - r.top + 16) + "+" +
        std::to_string(std::max(0L, long(r.left) - 8)) + "+" + std::to_string(std::max(0L, long(r.top) - 8));
    // A host program: Wine starts it outside itself and hands back no process, so the file is
    // awaited instead.
    std::string cmd = "/bin/sh -c \"mkdir -p '" + dir + "' && import -window root -crop " + geometry +
                      " +repage 'png:" + out + ".part' && mv '" + out + ".part' '" + out + "'\"";
    // The shell writes the image to a ".part" file and renames it, so the file the wait looks for
    // appears only once it is complete.
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    // The handles are closed at once, because completion is judged by the file, not the process.
    if (pi.hProcess)
        CloseHandle(pi.hProcess);
    if (pi.hThread)
        CloseHandle(pi.hThread);
    EXPECT_TRUE(wait_until([&] { return file_exists("Z:" + out); }, 20000)) << out;
}

// Looks at top-level windows of any process, since the notepads the dialog opens are not the
// fixture's own. A window counts if its caption holds both the file name and "Notepad".
std::vector<HWND> notepads_on(const std::string &file_name) {
    std::vector<HWND> found;
    for (HWND h : drive::top_windows())
        if (contains(drive::text(h), file_name) && contains(drive::text(h), "Notepad"))
            found.push_back(h);
    return found;
}

} // namespace

TEST(ErrorDialog, ThreeButtonsRetryInsideTheLoopThenDefault) {
    // With "RD loop" the dialog has Retry, Quit and Default, and the error is raised inside a
    // message loop.
    FixRun run("raise", "RD loop");
    HWND d = run.dialog();
    ASSERT_NE(d, nullptr);
    // The caption is "Error " followed by the program's full path.
    EXPECT_EQ(drive::text(d), "Error " + fixture());
    RECT client;
    GetClientRect(d, &client);
    EXPECT_EQ(client.right, 450);
    EXPECT_EQ(client.bottom, 350);

    // drive::child matches a window class and a caption as written, "&" mnemonics included.
    HWND retry = drive::child(d, "Button", "&Retry"), quit = drive::child(d, "Button", "&Quit"),
         dflt = drive::child(d, "Button", "&Default"), see = drive::child(d, "Button", "See Error");
    ASSERT_TRUE(retry && quit && dflt && see);
    // Expected client-area places. The bottom row holds three 60x22 buttons at y 322, with Quit in
    // the middle at x 192 as the only default push button. "See Error" sits near the top right.
    struct Place {
        HWND h;
        long x, y, w, h2;
        bool def;
    } places[] = {{retry, 86, 322, 60, 22, false},
                  {quit, 192, 322, 60, 22, true},
                  {dflt, 296, 322, 60, 22, false},
                  {see, 350, 42, 92, 20, false}};
    for (auto &p : places) {
        POINT at = pos_in(d, p.h);
        EXPECT_EQ(at.x, p.x) << drive::text(p.h);
        EXPECT_EQ(at.y, p.y) << drive::text(p.h);
        EXPECT_EQ(size_of(p.h).cx, p.w) << drive::text(p.h);
        EXPECT_EQ(size_of(p.h).cy, p.h2) << drive::text(p.h);
        EXPECT_EQ(is_default(p.h), p.def) << drive::text(p.h);
    }
    HWND label = drive::child(d, "Static", "&Stack List"), list = drive::first_child(d, "ListBox");
    ASSERT_TRUE(label && list);
    EXPECT_EQ(pos_in(d, label).x, 12);
    EXPECT_EQ(pos_in(d, label).y, 48);
    EXPECT_EQ(pos_in(d, list).x, 6);
    EXPECT_EQ(pos_in(d, list).y, 66);
    EXPECT_EQ(size_of(list).cx, 440);
    // The list's bottom edge must stay above the button row at y 322.
    EXPECT_LT(pos_in(d, list).y + size_of(list).cy, 322); // clear of the buttons
    HWND message = drive::first_child(d, "Static");
    EXPECT_EQ(drive::text(message), "   Error description: Error FIX/7  Test failure: FIXOP\r\n");
    EXPECT_EQ(pos_in(d, message).x, 104);
    EXPECT_EQ(pos_in(d, message).y, 6);
    LONG style = GetWindowLongA(message, GWL_STYLE);
    // Centred static text; SS_NOPREFIX keeps "&" from turning into an underline.
    EXPECT_EQ(style & SS_TYPEMASK, SS_CENTER);
    EXPECT_TRUE(style & SS_NOPREFIX); // an "&" in the description shows as itself
    // The first stack line is selected when the dialog opens.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    RECT outer, work;
    GetWindowRect(d, &outer);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Centring is checked on doubled coordinates to avoid halving: the dialog's left+right must
    // equal the work area's left+right within 1, which allows for an odd pixel.
    EXPECT_LE(std::abs((outer.left + outer.right) - (work.left + work.right)), 1);
    EXPECT_LE(std::abs((outer.top + outer.bottom) - (work.top + work.bottom)), 1);
    // Tab leaves the list for Retry; Alt+S comes back to the list.
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    // Focus belongs to the dialog's thread, so GetGUIThreadInfo is asked about that thread rather
    // than the test's.
    DWORD thread = GetWindowThreadProcessId(d, nullptr);
    auto focus = [&] { return GetGUIThreadInfo(thread, &gui) ? gui.hwndFocus : nullptr; };
    EXPECT_TRUE(wait_until([&] { return focus() == list; }, 5000));
    // Posted rather than sent, so the test never blocks on the fixture's thread.
    PostMessageA(list, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_TRUE(wait_until([&] { return focus() == retry; }, 5000));
    // Bit 29 of lParam is the context code for a held Alt key, so this WM_SYSCHAR acts as Alt+S.
    // That is the mnemonic of "&Stack List", and a label's mnemonic moves focus to the control
    // after it.
    PostMessageA(retry, WM_SYSCHAR, 's', LPARAM(1) << 29);
    EXPECT_TRUE(wait_until([&] { return focus() == list; }, 5000));
    // The list and the log's Stack Calls block must match line for line.
    EXPECT_EQ(list_lines(list), stack_lines(run.log_text()));
    shoot("error-dialog-3-buttons", d);

    // Retry makes the fixture run its operation again, which writes "try 2" and raises a second
    // error.
    EXPECT_TRUE(drive::click(retry));
    ASSERT_TRUE(run.wait_line("try 2"));
    // Passing d skips the first dialog if its window is still listed, so the second error's dialog
    // is the one found.
    HWND d2 = run.dialog(d);
    ASSERT_NE(d2, nullptr);
    EXPECT_TRUE(drive::click(drive::child(d2, "Button", "&Default")));
    // Default lets the program carry on past the error to "after" and "end", and exit with 0.
    EXPECT_EQ(run.proc->wait(30000), 0);
    std::vector<std::string> seen;
    // Keeps only the trace lines, in the order written, so other output cannot disturb the
    // comparison.
    for (auto &l : run.lines())
        if (l.rfind("try ", 0) == 0 || l.rfind("answer ", 0) == 0 || l == "after" || l == "end")
            seen.push_back(l);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"try 1", "answer retry", "try 2", "answer default", "after", "end"}));
    EXPECT_TRUE(run.has("exitapp mutex=closed"));

    // The log on disk is the second error's, whole.
    std::string log = run.log_text();
    // Local 2 present and local 1 absent shows that the log file holds only the second error.
    EXPECT_TRUE(contains(log, "\r\n     [   2] = N   2\r\n"));
    EXPECT_FALSE(contains(log, "= N   1\r\n"));
    // The log begins with its Application section and ends with CRLF and one 0x1A byte.
    EXPECT_EQ(log.rfind("Application\r\n===========\r\n", 0), 0u);
    EXPECT_EQ(log.substr(log.size() - 3), "\r\n\x1A");
    // The bit count comes from the pointer size: 64 in a 64-bit build, 32 in a 32-bit one.
    EXPECT_TRUE(contains(log, "\r\n   Path and name: " + fixture() + " (" +
                                  std::to_string(sizeof(void *) * 8) + " bits)\r\n"));
    // errsysw::size_field formats the expected size, so this check follows that function's format
    // rather than a copy of it.
    EXPECT_TRUE(contains(log, "\r\n   Size: " + errsysw::size_field(kit::FSIZE(fixture())) + " bytes\r\n"));
    // The run is short, so the elapsed hours and minutes are both zero.
    EXPECT_TRUE(contains(log, "\r\n   Time from start: 0 hours 0 mins "));
    auto stack = stack_lines(log);
    ASSERT_GE(stack.size(), 4u);
    // The fixture writes its own source line numbers into the result file, so errfix.cpp line
    // numbers are not hard-coded here.
    EXPECT_EQ(stack[0],
              "   Called from: errfix.cpp => FIXOP(" + std::to_string(run.number("raise_line")) + ")");
    EXPECT_EQ(stack[1],
              "   Called from: errfix.cpp => FIXSCENARIO(" + std::to_string(run.number("op_line")) + ")");
    EXPECT_EQ(stack[2],
              "   Called from: errfix.cpp => (b)FIXMAIN(" + std::to_string(run.number("call_line")) + ")");
    // The window frame below is the fifth entry, so five are needed.
    ASSERT_GE(stack.size(), 5u);
    // The kit's window runs the loop that handled the message.
    EXPECT_EQ(stack[3].rfind("   Called from: window.cpp => TWINDOW:ACTIVATE(", 0), 0u);
    EXPECT_EQ(stack[4].rfind("   Called from: errfix.cpp => FIXMAIN(", 0), 0u);
    // Each frame in the variables block lists its params and locals, down to the blank line before
    // "Linked RDDs".
    EXPECT_TRUE(contains(log,
                         "\r\n   FIXOP\r\n     Param   1:    C    \"the op\"\r\n     Local   1:    N    2\r\n"
                         "   FIXSCENARIO\r\n   (b)FIXMAIN\r\n   TWINDOW:ACTIVATE\r\n     Param   1:    C    "
                         "\"ICONIZED\"\r\n   FIXMAIN\r\n\r\nLinked RDDs\r\n"));
    EXPECT_TRUE(
        contains(log, "\r\nClasses in use:\r\n===============\r\n     1 TMUTEX\r\n     2 TWINDOW\r\n"));
    EXPECT_TRUE(contains(log, "\r\n      8 Static variables\r\n"));
}

// With two buttons Quit moves left and neither is the default push button.
TEST(ErrorDialog, TwoButtonsQuitThenRetryOrDefault) {
    // Per case: the fixture flags, the other button's caption and x, the button that must be
    // absent, whether Quit is clicked, the exit code, result lines that must be present or absent,
    // and an optional screenshot name.
    struct Case {
        const char *flags, *other, *missing;
        long other_x;
        bool press_quit;
        long exit_code;
        std::vector<std::string> present, absent;
        const char *screen;
    } cases[] = {
        {"R loop",
         "&Retry",
         "&Default",
         264,
         true,
         1,
         {"exitapp mutex=closed"},
         {"answer retry", "after", "end"},
         "error-dialog-2-buttons"},
        {"D init", "&Default", "&Retry", 256, false, 0, {"answer default", "after", "end"}, {}, nullptr},
    };
    for (const auto &c : cases) {
        FixRun run("raise", c.flags);
        HWND d = run.dialog();
        ASSERT_NE(d, nullptr) << c.flags;
        HWND quit = drive::child(d, "Button", "&Quit"), other = drive::child(d, "Button", c.other);
        ASSERT_TRUE(quit && other) << c.flags;
        EXPECT_EQ(drive::child(d, "Button", c.missing), nullptr) << c.flags;
        // Quit sits at x 130 in both cases; the other button at 264 for Retry and 256 for Default.
        EXPECT_EQ(pos_in(d, quit).x, 130) << c.flags;
        EXPECT_EQ(pos_in(d, other).x, c.other_x) << c.flags;
        EXPECT_FALSE(is_default(quit)) << c.flags;
        EXPECT_FALSE(is_default(other)) << c.flags;
        if (c.screen)
            shoot(c.screen, d);
        EXPECT_TRUE(drive::click(c.press_quit ? quit : other));
        EXPECT_EQ(run.proc->wait(30000), c.exit_code) << c.flags;
        for (auto &l : c.present)
            EXPECT_TRUE(run.has(l)) << c.flags << ": " << l;
        for (auto &l : c.absent)
            EXPECT_FALSE(run.has(l)) << c.flags << ": " << l;
    }
}

TEST(ErrorDialog, RetryOutsideAnyMessageLoopEndsWithOne) {
    // "init" raises the error outside any message loop, so the Retry click ends the program with 1
    // instead of running the operation again.
    FixRun run("raise", "RD init");
    HWND d = run.dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(drive::click(drive::child(d, "Button", "&Retry")));
    EXPECT_EQ(run.proc->wait(30000), 1);
    EXPECT_TRUE(run.has("exitapp mutex=closed"));
    EXPECT_FALSE(run.has("answer retry"));
    EXPECT_FALSE(run.has("try 2"));
}

TEST(ErrorDialog, OneButtonSeeErrorOpensNotepadEachTimeEscapeQuits) {
    // "-" gives Quit alone, centred at x 192 and the default push button.
    FixRun run("raise", "- loop");
    HWND d = run.dialog();
    ASSERT_NE(d, nullptr);
    HWND quit = drive::child(d, "Button", "&Quit");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(drive::child(d, "Button", "&Retry"), nullptr);
    EXPECT_EQ(drive::child(d, "Button", "&Default"), nullptr);
    EXPECT_EQ(pos_in(d, quit).x, 192);
    EXPECT_TRUE(is_default(quit));
    shoot("error-dialog-1-button", d);

    // Only the file name after the last backslash is kept, and notepads_on matches it inside each
    // window caption.
    std::string name = run.log.substr(run.log.rfind('\\') + 1);
    HWND see = drive::child(d, "Button", "See Error");
    EXPECT_TRUE(drive::click(see));
    // Each click opens one more notepad, 1 and then 2, while the dialog stays open.
    EXPECT_TRUE(wait_until([&] { return notepads_on(name).size() == 1; }, 20000));
    EXPECT_TRUE(drive::click(see));
    EXPECT_TRUE(wait_until([&] { return notepads_on(name).size() == 2; }, 20000));
    EXPECT_TRUE(IsWindow(d));
    for (HWND n : notepads_on(name))
        PostMessageA(n, WM_CLOSE, 0, 0);
    // All notepads must be gone before the next step, so none linger into later tests.
    EXPECT_TRUE(wait_until([&] { return notepads_on(name).empty(); }, 20000));

    // Escape in the list ends the program like Quit, with exit code 1.
    PostMessageA(drive::first_child(d, "ListBox"), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(run.proc->wait(30000), 1);
    EXPECT_TRUE(run.has("exitapp mutex=closed"));
    EXPECT_FALSE(run.has("answer other"));
}

TEST(ErrorDialog, ALogThatCannotBeWrittenIsIgnored) {
    // A log path inside a folder that does not exist: the dialog still appears and no file is
    // created.
    FixRun run("raise", "RD init", temp_path(unique_token("nodir")) + "\\missing\\error.log");
    HWND d = run.dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(file_exists(run.log));
    EXPECT_TRUE(drive::click(drive::child(d, "Button", "&Quit")));
    EXPECT_EQ(run.proc->wait(30000), 1);
    EXPECT_TRUE(run.has("exitapp mutex=closed"));
}

TEST(Faults, AccessViolationInAMessageHandlerOffersQuitOnly) {
    FixRun run("av");
    HWND d = run.dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(drive::child(d, "Button", "&Retry"), nullptr);
    EXPECT_EQ(drive::child(d, "Button", "&Default"), nullptr);
    EXPECT_TRUE(contains(drive::text(drive::first_child(d, "Static")), "Access violation"));
    // SC_CLOSE is what the close box sends; it ends the program like Quit, before "after".
    PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); // the close box
    EXPECT_EQ(run.proc->wait(30000), 1);
    EXPECT_TRUE(run.has("exitapp mutex=closed"));
    EXPECT_FALSE(run.has("after"));
    std::string log = run.log_text();
    // The address after "0x" varies between runs, so only the text up to it is matched.
    EXPECT_TRUE(contains(log, "   Error description: Error BASE/???  Access violation: writing at 0x"));
    auto stack = stack_lines(log);
    ASSERT_GE(stack.size(), 3u);
    EXPECT_EQ(stack[0],
              "   Called from: errfix.cpp => FIXAV(" + std::to_string(run.number("fault_line")) + ")");
    EXPECT_EQ(stack[1].rfind("   Called from: errfix.cpp => FIXSCENARIO(", 0), 0u);
    EXPECT_EQ(stack[2],
              "   Called from: errfix.cpp => (b)FIXMAIN(" + std::to_string(run.number("call_line")) + ")");
    EXPECT_TRUE(contains(log, "\r\n   FIXAV\r\n     Local   1:    C    \"before the fault\"\r\n"
                              "     Local   2:    N    3\r\n"));
}

TEST(Faults, CxxExceptionsEndWithALogAndExitCodeOne) {
    struct Case {
        const char *scenario;
        bool in_handler;
    } cases[] = {{"throw", true}, {"terminate", false}};
    // Each case starts its own run; both scenarios must produce the same buttons, exit code and
    // log.
    for (auto c : cases) {
        FixRun run(c.scenario);
        HWND d = run.dialog();
        ASSERT_NE(d, nullptr) << c.scenario;
        EXPECT_EQ(drive::child(d, "Button", "&Retry"), nullptr);
        EXPECT_EQ(drive::child(d, "Button", "&Default"), nullptr);
        EXPECT_TRUE(drive::click(drive::child(d, "Button", "&Quit")));
        EXPECT_EQ(run.proc->wait(30000), 1) << c.scenario;
        EXPECT_TRUE(run.has("exitapp mutex=closed")) << c.scenario;
        std::string log = run.log_text();
        EXPECT_TRUE(
            contains(log, "   Error description: Error BASE/???  Unhandled exception: thrown on purpose\r\n"))
            << c.scenario;
        // Nothing was unwound before the handler ran: the throwing routine is still in the chain.
        auto stack = stack_lines(log);
        ASSERT_GE(stack.size(), 3u) << c.scenario;
        // Entry 1 is not compared here; entries 0 and 2 pin the throwing routine and its caller.
        EXPECT_EQ(stack[0],
                  "   Called from: errfix.cpp => FIXTHROW(" + std::to_string(run.number("throw_line")) + ")");
        EXPECT_EQ(stack[2], "   Called from: errfix.cpp => (b)FIXMAIN(" +
                                std::to_string(run.number("call_line")) + ")");
        EXPECT_TRUE(contains(log, "\r\n   FIXTHROW\r\n     Local   1:    C    \"thrown on purpose\"\r\n"));
    }
}

TEST(Faults, StackOverflowEndsWithALogAndExitCodeOne) {
    FixRun run("stack");
    HWND d = run.dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(contains(drive::text(drive::first_child(d, "Static")), "Stack overflow"));
    EXPECT_TRUE(drive::click(drive::child(d, "Button", "&Quit")));
    EXPECT_EQ(run.proc->wait(30000), 1);
    EXPECT_TRUE(run.has("exitapp mutex=closed"));
    auto stack = stack_lines(run.log_text());
    // The log's stack block must hold exactly 72 lines, with FIXRECURSE both first and last.
    ASSERT_EQ(stack.size(), 72u);
    EXPECT_EQ(stack[0].rfind("   Called from: errfix.cpp => FIXRECURSE(", 0), 0u);
    EXPECT_EQ(stack[71].rfind("   Called from: errfix.cpp => FIXRECURSE(", 0), 0u);
}

TEST(Silent, ZeroDivisorYieldsZeroWithoutDialogOrLog) {
    // Division by zero is quiet: exit code 0, one result line of zeros, and no log file.
    FixRun run("zerodiv");
    EXPECT_EQ(run.proc->wait(30000), 0);
    EXPECT_TRUE(run.has("div 0 mod 0 fdiv 0 ok 2"));
    EXPECT_TRUE(run.has("end"));
    EXPECT_FALSE(file_exists(run.log));
}

// The fixture's "open 32" and "open 5" refusals are answered .F. quietly, with neterr T. "open 2"
// brings up the dialog instead, and Default there answers .F. with neterr F.
TEST(Silent, SharedOpenRefusedDefaultsQuietlyOtherRefusalsShowTheDialog) {
    FixRun run("shared");
    HWND d = run.dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(run.has("open 32 answer .F. neterr T"));
    EXPECT_TRUE(run.has("open 5 answer .F. neterr T"));
    EXPECT_EQ(drive::text(drive::first_child(d, "Static")),
              "   Error description: (DOS Error 2) BASE/???  Open error: shared.dbf\r\n");
    EXPECT_TRUE(drive::click(drive::child(d, "Button", "&Default")));
    EXPECT_EQ(run.proc->wait(30000), 0);
    EXPECT_TRUE(run.has("open 2 answer .F. neterr F"));
}

TEST(Nested, ErrorSevenLevelsBelowTheHandlerEndsAtOnceWithoutADialog) {
    FixRun run("nested7");
    bool dialog_seen = false;
    long code = -1;
    // Checks for an "Error " window and for exit in one poll, so a dialog that shows only briefly
    // is still noticed. wait(0) gives -1 while the process runs.
    wait_until(
        [&] {
            dialog_seen = dialog_seen || run.window("Error ") != nullptr;
            return (code = run.proc->wait(0)) != -1;
        },
        30000);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(dialog_seen);
    EXPECT_TRUE(run.has("exitapp mutex=closed"));
    EXPECT_FALSE(file_exists(run.log));
}

// The error raised inside the handler gets its own dialog first, since ERRORDIALOG sits under
// FIXFACTS in its stack. Default on it leads on to the outer error's dialog.
TEST(Nested, ErrorRightBelowTheHandlerShowsItsOwnDialogFirst) {
    FixRun run("nested");
    HWND inner = run.dialog();
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(contains(drive::text(drive::first_child(inner, "Static")), "Nested failure"));
    auto stack = stack_lines(run.log_text());
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack[0].rfind("   Called from: errfix.cpp => FIXFACTS(", 0), 0u);
    EXPECT_EQ(stack[1].rfind("   Called from: errsysw.cpp => ERRORDIALOG(", 0), 0u);
    EXPECT_TRUE(drive::click(drive::child(inner, "Button", "&Default")));
    // Passing inner skips the first dialog if it is still listed.
    HWND outer = run.dialog(inner);
    ASSERT_NE(outer, nullptr);
    EXPECT_TRUE(contains(drive::text(drive::first_child(outer, "Static")), "Test failure"));
    EXPECT_TRUE(drive::click(drive::child(outer, "Button", "&Quit")));
    EXPECT_EQ(run.proc->wait(30000), 1);
    EXPECT_TRUE(run.has("exitapp mutex=closed"));
}

// Nesting beyond the limit, and a fault while the handler runs: a stop box, then exit code 1.
TEST(Nested, TooDeepOrAFaultInsideTheHandlerEndsAsAnUnrecoverableError) {
    // Both scenarios show an "Unrecoverable error" box and never an error dialog. Posting IDOK
    // dismisses the box; the exit code is 1 and no log is written.
    for (const char *scenario : {"limit", "nestedav"}) {
        FixRun run(scenario);
        HWND box = nullptr;
        ASSERT_TRUE(wait_until([&] { return (box = run.window("Unrecoverable error")) != nullptr; }, 30000))
            << scenario;
        EXPECT_EQ(run.window("Error "), nullptr) << scenario;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(run.proc->wait(30000), 1) << scenario;
        EXPECT_FALSE(file_exists(run.log)) << scenario;
    }
}

TEST(Log, SecretsNeverReachTheLog) {
    // The secret value must appear nowhere in the log. The array item, the parameter and the local
    // that hold it are each printed as asterisks, while the other values are printed as they are.
    FixRun run("secret");
    HWND d = run.dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(drive::click(drive::child(d, "Button", "&Quit")));
    EXPECT_EQ(run.proc->wait(30000), 1);
    std::string log = run.log_text();
    ASSERT_FALSE(log.empty());
    EXPECT_FALSE(contains(log, "Sw0rdf1sh"));
    EXPECT_TRUE(contains(
        log, "\r\n     [   1] = C   alice\r\n     [   2] = C   ********\r\n     [   3] = N   25\r\n"));
    EXPECT_TRUE(contains(
        log, "\r\n   FIXSECRET\r\n     Param   1:    C    \"alice\"\r\n     Param   2:    C    ********\r\n"
             "     Local   1:    C    ********\r\n     Local   2:    N    25\r\n"));
}

// A control of the GUI dialog that the system refuses goes to the error handler, named by its
// window class: Default opens the dialog without it, Quit ends the program with exit code 1.
TEST(Refused, AControlOfTheGuiDialogShowsTheErrorDialog) {
    // Per case: cls and text pick the control the fixture has the system refuse, button is the
    // answer clicked, code is the expected exit code, and made is the GUI dialog's controls after
    // Default.
    struct Case {
        const char *cls, *text, *button;
        long code;
        std::vector<std::string> made; // the GUI dialog's controls after Default
    };
    const Case cases[] = {
        {"STATIC", "1.3", "&Default", 0, {"Static ", "Button &List", "Button &Kill", "Button &Close"}},
        {"BUTTON", "&Kill", "&Quit", 1, {}},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE tags every failure below with its case.
        SCOPED_TRACE(std::string(c.cls) + " " + c.text);
        FixRun run("refuse", std::string(c.cls) + " " + quote(c.text));
        HWND d = run.dialog();
        ASSERT_NE(d, nullptr);
        std::string message = drive::text(drive::first_child(d, "Static"));
        EXPECT_EQ(message.rfind("   Error description: ", 0), 0u) << message;
        EXPECT_TRUE(contains(message, " KIT/???  Cannot create window: " + std::string(c.cls) + "\r\n"))
            << message;
        auto stack = stack_lines(run.log_text());
        ASSERT_GE(stack.size(), 4u);
        // The refusal is raised in the dialog's init, inside its event handling, under its
        // activation, which the logo routine started.
        EXPECT_EQ(stack[0].rfind("   Called from: dialog.cpp => TDIALOG:INITDIALOG(", 0), 0u) << stack[0];
        EXPECT_EQ(stack[1].rfind("   Called from: dialog.cpp => TDIALOG:HANDLEEVENT(", 0), 0u) << stack[1];
        EXPECT_EQ(stack[2].rfind("   Called from: dialog.cpp => TDIALOG:ACTIVATE(", 0), 0u) << stack[2];
        EXPECT_EQ(stack[3].rfind("   Called from: tovix_logo.cpp => QELLOGO(", 0), 0u) << stack[3];
        EXPECT_TRUE(drive::click(drive::child(d, "Button", c.button)));
        // After Default the GUI dialog is listed as class and caption per control. For "STATIC
        // 1.3", one Static with an empty caption and three buttons remain.
        if (c.code == 0) {
            HWND gui = nullptr;
            ASSERT_TRUE(
                wait_until([&] { return (gui = run.window("Tovix - GUI Dialog")) != nullptr; }, 20000));
            std::vector<std::string> made;
            for (HWND h : drive::children(gui))
                made.push_back(drive::class_of(h) + " " + drive::text(h));
            EXPECT_EQ(made, c.made);
            EXPECT_TRUE(drive::click(gui, "&Close"));
        }
        EXPECT_EQ(run.proc->wait(30000), c.code);
        EXPECT_TRUE(run.has("exitapp mutex=closed"));
        // The fixture writes "refused" only when the program went on after the error, which is the
        // exit-0 case.
        EXPECT_EQ(run.has("refused"), c.code == 0);
    }
}

// When the system refuses every window of a kind, the error dialog's own are refused as well: the
// log is written and the program ends as an unrecoverable error, with exit code 1. (Its stop box
// cannot show here either: the box's text is a label too.)
TEST(Refused, EveryLabelRefusedEndsAsAnUnrecoverableErrorAfterTheLog) {
    // "STATIC *" refuses every static. Any stop box that does show is answered with IDOK inside
    // the poll, so the run can end.
    FixRun run("refuse", "STATIC *");
    bool dialog_seen = false;
    long code = -1;
    wait_until(
        [&] {
            dialog_seen = dialog_seen || run.window("Error ") != nullptr;
            if (HWND box = run.window("Unrecoverable error"))
                PostMessageA(box, WM_COMMAND, IDOK, 0);
            return (code = run.proc->wait(0)) != -1;
        },
        30000);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(dialog_seen);
    EXPECT_FALSE(run.has("refused"));
    const std::string log = run.log_text();
    // The first 600 characters of the log go with a failure to show what was written.
    EXPECT_TRUE(contains(log, "\r\n   Error description: ")) << log.substr(0, 600);
    EXPECT_TRUE(contains(log, " KIT/???  Cannot create window: STATIC\r\n")) << log.substr(0, 600);
}

// The program's start procedure whose main window the system refuses: the error dialog, not a
// silent end; Quit ends the program with exit code 1 and the log names the window.
TEST(Refused, TheMainWindowShowsTheErrorDialogAndQuitEndsWithOne) {
    // A folder of its own for TEMP and TMP, so the log that the start-up check places in the temp
    // folder cannot collide with other runs.
    const std::string folder = temp_path(unique_token("nomain"));
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // TEMP and TMP are set within the block below, so the fixture started there sees this folder.
    const std::string log = folder + "\\QxError.Log";
    {
        // The start-up check points the log at the temp folder: this one, away from other runs'.
        WideEnv temp(L"TEMP", rt::wide_of(folder).c_str()), tmp(L"TMP", rt::wide_of(folder).c_str());
        FixRun run("nomain");
        HWND d = run.dialog();
        ASSERT_NE(d, nullptr);
        std::string message = drive::text(drive::first_child(d, "Static"));
        EXPECT_TRUE(contains(message, " KIT/???  Cannot create window: TWINDOW:NEW\r\n")) << message;
        // No window with the main window's caption exists.
        EXPECT_EQ(run.window("Tovix rel. 1.3"), nullptr);
        EXPECT_TRUE(drive::click(drive::child(d, "Button", "&Quit")));
        EXPECT_EQ(run.proc->wait(30000), 1);
        EXPECT_TRUE(run.has("exitapp mutex=closed"));
        // No "end": the program stops at the start procedure.
        EXPECT_FALSE(run.has("end"));
        auto stack = stack_lines(read_file(log));
        ASSERT_GE(stack.size(), 2u);
        EXPECT_EQ(stack[0].rfind("   Called from: window.cpp => TWINDOW:NEW(", 0), 0u) << stack[0];
        EXPECT_EQ(stack[1].rfind("   Called from: tovix.cpp => MAIN(", 0), 0u) << stack[1];
    }
    // Cleanup happens after the block, once the run is gone. The log is deleted first because
    // RemoveDirectoryA removes only an empty folder.
    DeleteFileA(log.c_str());
    RemoveDirectoryA(folder.c_str());
    EXPECT_FALSE(file_exists(folder));
}
