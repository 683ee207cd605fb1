// The error log of real errors met inside the program's own work: a kill, the dialog's List and
// an automation call. Each depth of "Stack Calls" must show the line of the call in progress; the
// lines are looked up in the sources, so the test follows the code as it moves.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "proc.hpp"

using namespace testsupport;

namespace {

// The one line of a source file (relative to the project) that contains needle.
unsigned line_of(const std::string &file, const std::string &needle) {
    std::ifstream in(std::string("Z:") + TOVIX_SOURCE + "/" + file);
    EXPECT_TRUE(in) << file;
    unsigned n = 0, found = 0;
    for (std::string l; std::getline(in, l);) {
        ++n;
        if (l.find(needle) != std::string::npos) {
            EXPECT_EQ(found, 0u) << needle << " occurs twice in " << file;
            found = n;
        }
    }
    EXPECT_NE(found, 0u) << needle << " not in " << file;
    return found;
}

std::string called(const std::string &file, const std::string &routine, unsigned line) {
    size_t slash = file.rfind('/');
    return "   Called from: " + file.substr(slash == std::string::npos ? 0 : slash + 1) + " => " + routine +
           "(" + std::to_string(line) + ")";
}

std::vector<std::string> section(const std::string &log, const std::string &title) {
    std::vector<std::string> out;
    size_t p = log.find("\r\n" + title + "\r\n");
    if (p == std::string::npos)
        return out;
    p = log.find("\r\n", p + 2 + title.size() + 2) + 2; // past the underline
    for (size_t e; (e = log.find("\r\n", p)) != std::string::npos && e > p; p = e + 2)
        out.push_back(log.substr(p, e - p));
    return out;
}

// The group of lines of one routine in "Variables in use". A value may hold empty lines: the
// section ends at the next one's title.
std::vector<std::string> variables_of(const std::string &log, const std::string &routine) {
    std::vector<std::string> all, out;
    const size_t end = std::min(log.find("\r\nLinked RDDs\r\n"), log.size());
    size_t p = log.find("\r\nVariables in use\r\n");
    if (p != std::string::npos)
        p = log.find("\r\n", p + 20); // the end of the underline
    while (p != std::string::npos && p < end) {
        const size_t e = std::min(log.find("\r\n", p + 2), end);
        all.push_back(log.substr(p + 2, e - p - 2));
        p = e;
    }
    bool in = false;
    for (const auto &l : all) {
        if (l.rfind("     ", 0) != 0)
            in = l == "   " + routine;
        else if (in)
            out.push_back(l);
    }
    return out;
}

BOOL CALLBACK find_top(HWND h, LPARAM p);

struct ChainRun {
    std::string result, log;
    std::unique_ptr<Proc> proc;

    explicit ChainRun(const std::string &scenario) {
        std::string t = unique_token("chain");
        result = temp_path(t + ".txt");
        log = temp_path(t + ".log");
        proc = std::make_unique<Proc>(quote(helper_exe("errfix")) + " " + scenario + " " + quote(result) +
                                      " " + quote(log));
        EXPECT_TRUE(proc->started());
    }
    ~ChainRun() {
        proc.reset();
        DeleteFileA(result.c_str());
        DeleteFileA(log.c_str());
    }
    unsigned number(const std::string &key) const {
        std::istringstream in(read_file(result));
        for (std::string l; std::getline(in, l);)
            if (l.rfind(key + "=", 0) == 0)
                return unsigned(std::stoul(l.substr(key.size() + 1)));
        ADD_FAILURE() << "no " << key;
        return 0;
    }
    // The frames under a scenario of the fixture's main window: the scenario at its line, the
    // main window's init block at the scenario's call, and the main routine at the activation.
    std::vector<std::string> below(std::vector<std::string> above) const {
        above.insert(above.end(), {called("errfix.cpp", "FIXSCENARIO", number("scenario_line")),
                                   called("errfix.cpp", "(b)FIXMAIN", number("call_line")),
                                   called("src/kit/ui/window.cpp", "TWINDOW:ACTIVATE",
                                          line_of("src/kit/ui/window.cpp", "RT_CALL(bInit())")),
                                   called("errfix.cpp", "FIXMAIN",
                                          line_of("tests/support/fixtures/errfix.cpp",
                                                  "oMainWnd->Activate(\"ICONIZED\")"))});
        return above;
    }
    struct Query {
        DWORD pid;
        std::string prefix;
        HWND found;
    };
    HWND window(const std::string &prefix, int ms = 30000) const {
        Query q{proc->pid(), prefix, nullptr};
        wait_until([&] { return EnumWindows(find_top, LPARAM(&q)), q.found != nullptr; }, ms);
        EXPECT_NE(q.found, nullptr) << prefix;
        return q.found;
    }
    // The log's stack, whose innermost depth is the fixture's window that raised the error.
    std::vector<std::string> victim_stack(const std::string &log) const {
        std::vector<std::string> stack = section(log, "Stack Calls");
        EXPECT_GE(stack.size(), 4u);
        if (!stack.empty()) {
            EXPECT_EQ(stack[0], called("errfix.cpp", "FIXVICTIM", number("victim_raise_line")));
        }
        return stack;
    }
    // Shows the error dialog's log, then quits.
    std::string log_after_quit() {
        HWND d = window("Error ");
        if (!d)
            return "";
        PostMessageA(FindWindowExA(d, nullptr, "Button", "&Quit"), BM_CLICK, 0, 0);
        EXPECT_EQ(proc->wait(30000), 1);
        return read_file(log);
    }
};

BOOL CALLBACK find_top(HWND h, LPARAM p) {
    auto *q = reinterpret_cast<ChainRun::Query *>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    char cap[512] = "";
    GetWindowTextA(h, cap, sizeof cap);
    if (pid == q->pid && IsWindowVisible(h) && std::string(cap).rfind(q->prefix, 0) == 0) {
        q->found = h;
        return FALSE;
    }
    return TRUE;
}

void click(HWND dlg, const char *text) {
    HWND b = FindWindowExA(dlg, nullptr, "Button", text);
    ASSERT_NE(b, nullptr) << text;
    PostMessageA(b, BM_CLICK, 0, 0);
}

// Lines of section that begin with one of the wanted lines, in order: the wanted ones must all
// be there in this order (the kit's depths between them are checked by name only).
void expect_in_order(const std::vector<std::string> &lines, const std::vector<std::string> &want) {
    size_t i = 0;
    for (const auto &l : lines)
        if (i < want.size() && l == want[i])
            ++i;
    EXPECT_EQ(i, want.size()) << "missing from the stack: " << (i < want.size() ? want[i] : "")
                              << "\nstack:\n"
                              << ::testing::PrintToString(lines);
}

// The fixture sees Windows 10, whose version API says 6.2, so QELWINVER takes the WMI road; and
// WMI has no proxy there (Wine's own setting for that one program).
class FixtureWithBrokenWmi {
public:
    FixtureWithBrokenWmi() {
        set("", "Version", "win10");
        set("\\DllOverrides", "wbemprox", ""); // disabled
    }
    ~FixtureWithBrokenWmi() { RegDeleteTreeA(HKEY_CURRENT_USER, key); }
    FixtureWithBrokenWmi(const FixtureWithBrokenWmi &) = delete;
    FixtureWithBrokenWmi &operator=(const FixtureWithBrokenWmi &) = delete;

private:
    static constexpr const char *key = "Software\\Wine\\AppDefaults\\errfix.exe";
    static void set(const std::string &sub, const char *name, const std::string &value) {
        HKEY k = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, (key + sub).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &k, nullptr) == 0) {
            RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                           DWORD(value.size() + 1));
            RegCloseKey(k);
        }
    }
};

} // namespace

// WMI without its proxy: the automation client's routine raised (depth 2), QELWINVER stands at
// the line of that call, and the fixture's routines at the lines of theirs.
TEST(ChainLog, AWmiFailureNamesTheAutomationRoutineAndTheCallInQelwinver) {
    FixtureWithBrokenWmi broken;
    ChainRun run("winver");
    std::string log = run.log_after_quit();
    ASSERT_FALSE(log.empty());
    std::vector<std::string> stack = section(log, "Stack Calls");
    ASSERT_GE(stack.size(), 5u);
    const std::string op = log.find("CALL ExecQuery") != std::string::npos
                               ? "services.call(\"ExecQuery\""
                               : "locator.call(\"ConnectServer\")";
    EXPECT_EQ(stack[0].rfind("   Called from: automation.cpp => DISPATCH:CALL(", 0), 0u) << stack[0];
    EXPECT_EQ(stack[1], called("src/system/fwvarie_version.cpp", "QELWINVER",
                               line_of("src/system/fwvarie_version.cpp", op)));
    EXPECT_EQ(stack[2], called("errfix.cpp", "FIXSCENARIO", run.number("scenario_line")));
    expect_in_order(
        stack, {called("errfix.cpp", "(b)FIXMAIN", run.number("call_line")),
                called("errfix.cpp", "FIXMAIN",
                       line_of("tests/support/fixtures/errfix.cpp", "oMainWnd->Activate(\"ICONIZED\")"))});
    // The failing call's member is its parameter; QELWINVER's locals are its text and objects.
    std::vector<std::string> client = variables_of(log, "DISPATCH:CALL");
    ASSERT_FALSE(client.empty());
    EXPECT_EQ(client[0].substr(0, 24), "     Param   1:    C    ");
    std::vector<std::string> winver = variables_of(log, "QELWINVER");
    ASSERT_EQ(winver.size(), 4u) << ::testing::PrintToString(winver);
    EXPECT_EQ(winver[0].rfind("     Local   1:    C    \"6.2, Build 9200 ", 0), 0u) << winver[0];
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(
            winver[i],
            std::string("     Local   ").append(std::to_string(i + 1)).append(":    O    Class: DISPATCH"));
    // The classes made so far, in order: the program's mutex and main window, the WMI objects,
    // and the registry key GETCPU opened for this very log.
    EXPECT_EQ(
        section(log, "Classes in use:"),
        (std::vector<std::string>{"     1 TMUTEX", "     2 TWINDOW", "     3 DISPATCH", "     4 TREG32"}));
}

// A window of the program's own raises an error when KILLAPP reads its caption (its own windows
// are read, never asked to close): KILLAPP stands at the reading, its caller at the call of
// KILLAPP; the kill's values are in its group.
TEST(ChainLog, AnErrorInsideAKill) {
    ChainRun run("kill");
    std::string log = run.log_after_quit();
    ASSERT_FALSE(log.empty());
    std::vector<std::string> stack = run.victim_stack(log);
    expect_in_order(stack, run.below({called("src/kit/ui/tasks.cpp", "GETWINDOWTEXT",
                                             line_of("src/kit/ui/tasks.cpp", "RT_CALL(GetWindowTextW(h, b,")),
                                      called("src/core/tovix_kill.cpp", "KILLAPP",
                                             line_of("src/core/tovix_kill.cpp", "kit::live_caption_w("))}));
    // The message is the victim's parameter; KILLAPP's automatic mode, the search text, and the
    // state of the passes.
    EXPECT_EQ(variables_of(log, "FIXVICTIM"), (std::vector<std::string>{"     Param   1:    N    13"}));
    std::vector<std::string> kill = variables_of(log, "KILLAPP");
    ASSERT_GE(kill.size(), 4u) << ::testing::PrintToString(kill);
    EXPECT_EQ(kill[0], "     Param   1:    L    .T.");
    EXPECT_EQ(kill[1], "     Local   1:    C    \"errfix victim\"");
    EXPECT_EQ(kill[2], "     Local   2:    L    .T.");
    EXPECT_EQ(kill[3], "     Local   3:    C    \"\"");
    EXPECT_EQ(section(log, "Classes in use:"),
              (std::vector<std::string>{"     1 TMUTEX", "     2 TWINDOW", "     3 TREG32"}));
}

// The GUI dialog's List reads the captions; one of them raises an error: LISTALL stands at its
// caption list, the List button's block at LISTALL, QELLOGO at its dialog's Activate.
TEST(ChainLog, AnErrorInsideTheDialogsList) {
    ChainRun run("list");
    HWND gui = run.window("Tovix - GUI Dialog");
    ASSERT_NE(gui, nullptr);
    click(gui, "&List");
    HWND prompt = run.window("List Windows");
    ASSERT_NE(prompt, nullptr);
    click(prompt, "&Ok");
    std::string log = run.log_after_quit();
    ASSERT_FALSE(log.empty());
    std::vector<std::string> stack = run.victim_stack(log);
    expect_in_order(
        stack,
        {called("src/kit/ui/tasks.cpp", "GETWINDOWTEXT",
                line_of("src/kit/ui/tasks.cpp", "RT_CALL(GetWindowTextW(h, b,")),
         called("src/kit/ui/tasks.cpp", "GETTASKS", line_of("src/kit/ui/tasks.cpp", "live_caption_w(h))")),
         called("src/core/tovix_kill.cpp", "LISTALL",
                line_of("src/core/tovix_kill.cpp", "kit::wide_tasks()")),
         called("src/core/tovix_logo.cpp", "(b)QELLOGO", line_of("src/core/tovix_logo.cpp", "LISTALL();")),
         called("src/kit/ui/dialog.cpp", "TDIALOG:COMMAND",
                line_of("src/kit/ui/dialog.cpp", "RT_CALL(c->command(code))")),
         called("src/kit/ui/dialog.cpp", "TDIALOG:ACTIVATE",
                line_of("src/kit/ui/dialog.cpp", "modal_loop(hWnd, ended_)")),
         called("src/core/tovix_logo.cpp", "QELLOGO",
                line_of("src/core/tovix_logo.cpp", "oDlg.Activate(true)")),
         called("errfix.cpp", "FIXSCENARIO", run.number("scenario_line")),
         called("errfix.cpp", "FIXMAIN",
                line_of("tests/support/fixtures/errfix.cpp", "oMainWnd->Activate(\"ICONIZED\")"))});
    // LISTALL interactive, with the text the prompt gave back trimmed; QELLOGO's picture name and
    // its objects.
    std::vector<std::string> list = variables_of(log, "LISTALL");
    ASSERT_GE(list.size(), 2u) << ::testing::PrintToString(list);
    EXPECT_EQ(list[0], "     Param   1:    L    .F.");
    EXPECT_EQ(list[1], "     Local   1:    C    \"errfix victim\"");
    std::vector<std::string> logo = variables_of(log, "QELLOGO");
    EXPECT_EQ(logo, (std::vector<std::string>{
                        "     Param   1:    C    \"LogSShot\"", "     Local   1:    O    Class: TFONT",
                        "     Local   2:    O    Class: TFONT", "     Local   3:    O    Class: TBRUSH",
                        "     Local   4:    O    Class: TDIALOG"}));
    // Every class made so far, in order: the program's, the dialog's and its controls', the
    // prompt's edit field, and the registry key read for the log.
    EXPECT_EQ(section(log, "Classes in use:"),
              (std::vector<std::string>{"     1 TMUTEX", "     2 TWINDOW", "     3 TFONT", "     4 TBRUSH",
                                        "     5 TDIALOG", "     6 TBITMAP", "     7 TSAY", "     8 TBUTTON",
                                        "     9 TGET", "    10 TREG32"}));
}

// On the SMTP road a window raises while the failure box of the SMTP client's refusal (no sender)
// waits: the client and the front end's routines stand at their calls; their parameters show,
// the password never.
TEST(ChainLog, AnErrorOnTheSmtpRoad) {
    ChainRun run("smtp");
    std::string log = run.log_after_quit();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.find("Sw0rdf1sh"), std::string::npos) << "the password is in the log";
    std::vector<std::string> stack = run.victim_stack(log);
    ASSERT_GE(stack.size(), 9u);
    const std::vector<std::string> want = {
        called("src/kit/ui/msgbox.cpp", "MSGSTOP", line_of("src/kit/ui/msgbox.cpp", "MB_ICONSTOP")),
        called("src/mail/fwmail_smtpsend.cpp", "QELSMTPEND",
               line_of("src/mail/fwmail_smtpsend.cpp", "kit::MSGSTOP(LOADMESS(159)")),
        called("src/mail/fwmail_smtpsend.cpp", "(b)QELSMTPSEND",
               line_of("src/mail/fwmail_smtpsend.cpp", "QELSMTPEND(false, cMailer, oWnd, p ?")),
        called("src/smtp/tsmtp.cpp", "TSMTP:ENDFAILURE",
               line_of("src/smtp/tsmtp.cpp", "RT_CALL(bFailure(s, nWSAError, cReply))")),
        called("src/smtp/tsmtp.cpp", "TSMTP:FAILURE",
               line_of("src/smtp/tsmtp.cpp", "end_failure(s, nWSAError, cReply);")),
        called("src/smtp/tsmtp.cpp", "TSMTP:SENDMAIL",
               line_of("src/smtp/tsmtp.cpp", "acReply = {text};") + 1),
        called("src/mail/fwmail_smtpsend.cpp", "QELSMTPSEND",
               line_of("src/mail/fwmail_smtpsend.cpp", "oSmtp->SendMail(")),
        called("errfix.cpp", "FIXSCENARIO", run.number("scenario_line"))};
    EXPECT_EQ(std::vector<std::string>(stack.begin() + 1, stack.begin() + 9), want);
    // The parsed setup (its password masked), the client's arguments.
    EXPECT_EQ(
        variables_of(log, "QELSMTPSEND"),
        (std::vector<std::string>{"     Param   1:    U    ", "     Param   2:    C    \"errfix mailer\"",
                                  "     Param   3:    A    Len:    8", "     Param   4:    A    Len:    1",
                                  "     Param   5:    C    \"Body\"", "     Param   6:    C    \"Chain\"",
                                  "     Param   7:    A    Len:    0", "     Param   8:    L    .F.",
                                  "     Local   1:    C    \"127.0.0.1\"", "     Local   2:    C    \"\"",
                                  "     Local   3:    O    Class: TSMTP"}));
    std::vector<std::string> client = variables_of(log, "TSMTP:SENDMAIL");
    ASSERT_EQ(client.size(), 9u) << ::testing::PrintToString(client);
    EXPECT_EQ(client[0], "     Param   1:    C    \"   \"");
    EXPECT_EQ(client[1], "     Param   2:    A    Len:    1");
    // The program's classes, then the SMTP client's and its socket's, in the order they were made.
    EXPECT_EQ(section(log, "Classes in use:"),
              (std::vector<std::string>{"     1 TMUTEX", "     2 TWINDOW", "     3 TSMTP", "     4 TSOCKET",
                                        "     5 TREG32"}));
}

// The popup's click runs its action, which raises: the action's block stands at its call, the
// popup's click block at the action, the popup's dialog at the click, the scenario at its wait.
TEST(ChainLog, AnErrorInsideThePopupsClick) {
    ChainRun run("tray");
    HWND popup = run.window("errfix popup");
    ASSERT_NE(popup, nullptr);
    PostMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    std::string log = run.log_after_quit();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(section(log, "Stack Calls"),
              run.below({
                  called("errfix.cpp", "FIXOP", run.number("raise_line")),
                  called("errfix.cpp", "(b)FIXSCENARIO", run.number("action_line")),
                  called("src/system/fwvarie_tray.cpp", "(b)MSGTRAY",
                         line_of("src/system/fwvarie_tray.cpp", "RT_CALL(action())")),
                  called("src/kit/ui/dialog.cpp", "TDIALOG:HANDLEEVENT",
                         line_of("src/kit/ui/dialog.cpp", "RT_CALL(bLClicked())")),
              }));
    EXPECT_EQ(variables_of(log, "FIXOP"),
              (std::vector<std::string>{"     Param   1:    C    \"popup\"", "     Local   1:    N    1"}));
    EXPECT_TRUE(variables_of(log, "(b)MSGTRAY").empty());
    EXPECT_EQ(section(log, "Classes in use:"),
              (std::vector<std::string>{"     1 TMUTEX", "     2 TWINDOW", "     3 TFONT", "     4 TBRUSH",
                                        "     5 TDIALOG", "     6 TSAY", "     7 TTIMER", "     8 TREG32"}));
}

// The page wait's completion callback raises while no loop runs: IENAVIGATE stands at the
// callback's call, with its parameters and the wait's values; Retry ends the program as Quit does.
TEST(ChainLog, AnErrorInsideThePageWaitsCompletion) {
    ChainRun run("page");
    HWND d = run.window("Error ");
    ASSERT_NE(d, nullptr);
    click(d, "&Retry");
    EXPECT_EQ(run.proc->wait(30000), 1);
    EXPECT_EQ(read_file(run.result).find("answer retry"), std::string::npos) << "retried outside a loop";
    std::string log = read_file(run.log);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(section(log, "Stack Calls"),
              run.below({
                  called("errfix.cpp", "FIXOP", run.number("raise_line")),
                  called("errfix.cpp", "(b)FIXSCENARIO", run.number("done_line")),
                  called("src/system/fwie_browser.cpp", "IENAVIGATE",
                         line_of("src/system/fwie_browser.cpp", "RT_CALL(bOnDone(cResult, nStage))")),
              }));
    const std::string stage = std::to_string(run.number("stage"));
    EXPECT_EQ(variables_of(log, "(b)FIXSCENARIO"),
              (std::vector<std::string>{"     Param   1:    C    \"\"", "     Param   2:    N    " + stage}));
    // The header's line end is its own: the rest of its group follows it.
    EXPECT_NE(log.find("\r\n   IENAVIGATE\r\n"
                       "     Param   1:    C    \"HTTP://127.0.0.1:9/errfix\"\r\n"
                       "     Param   2:    C    \"errfix page\"\r\n"
                       "     Param   3:    C    \"q=1\"\r\n"
                       "     Param   4:    N    0.5\r\n"
                       "     Param   5:    U    \r\n"
                       "     Param   6:    B    {|| ... }\r\n"
                       "     Param   7:    B    {|| ... }\r\n"
                       "     Local   1:    C    \"errfix page\"\r\n"
                       "     Local   2:    C    \"Content-type: application/x-www-form-urlencoded\r\n\"\r\n"
                       "     Local   3:    O    Class: TWINDOW\r\n"
                       "     Local   4:    O    Class: TACTIVEX\r\n"
                       "     Local   5:    L    .F.\r\n"
                       "     Local   6:    N    " +
                       stage +
                       "\r\n"
                       "     Local   7:    N    1\r\n"
                       "     Local   8:    C    \"\"\r\n"
                       "     Local   9:    O    Class: DISPATCH\r\n"
                       "   FIXSCENARIO\r\n"),
              std::string::npos)
        << log;
    // The window's bars and image list, its control and the control's object, the wait's cursors.
    EXPECT_EQ(section(log, "Classes in use:"),
              (std::vector<std::string>{"     1 TMUTEX", "     2 TWINDOW", "     3 TIMAGELIST",
                                        "     4 TREBAR", "     5 TTOOLBAR", "     6 TACTIVEX",
                                        "     7 DISPATCH", "     8 TCURSOR", "     9 TREG32"}));
}
