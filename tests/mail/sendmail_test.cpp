// The mail front end's roads: Outlook automation against the recorder, Wine's real mapi32 with
// the tests' provider, and the start of an installed Outlook.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "autorec.hpp"
#include "drive.hpp"
#include "kit/ui/window.hpp"
#include "mail/fwmail.hpp"
#include "mailbed.hpp"
#include "rt/args.hpp"
#include "rt/exit.hpp"
#include "rt/file.hpp"

using testsupport::AutoRecServer;
using Lines = std::vector<std::string>;

namespace {

// A global test environment: gtest runs its SetUp once, before the first test of the program, so
// every test here starts with rt::init_args and rt::init_ole already called.
struct Ole : testing::Environment {
    void SetUp() override {
        rt::init_args();
        rt::init_ole();
    }
};
// AddGlobalTestEnvironment takes ownership of the Ole object. The pointer is kept only so that the
// registration runs during static initialisation, before the tests start.
const auto *const ole_env = testing::AddGlobalTestEnvironment(new Ole);

// Answers the first message box of this process with this caption, keeping its text.
class BoxWatch {
public:
    // The watcher starts at construction and polls every 20 ms. It handles the first matching box
    // only, then its thread ends. Make it before the call that may show the box so that no box is
    // missed.
    explicit BoxWatch(std::string caption) : caption_(std::move(caption)) {
        thread_ = std::thread([this] {
            // stop_ is checked on every pass, so the destructor's join also ends a watcher that
            // never found a box.
            while (!stop_) {
                if (HWND box = drive::find_dialog(caption_, GetCurrentProcessId())) {
                    // text_ is written before the atomic seen_ is set, so a caller that has read
                    // seen() as true also reads the whole text.
                    text_ = drive::box_text(box);
                    // Posting returns at once. The box's own thread takes the IDOK command and
                    // closes the box.
                    PostMessageA(box, WM_COMMAND, IDOK, 0);
                    seen_ = true;
                    return;
                }
                Sleep(20);
            }
        });
    }
    // Joins the polling thread, so the watcher must outlive the call it watches. In the loops
    // below that means the end of each iteration.
    ~BoxWatch() {
        stop_ = true;
        thread_.join();
    }
    bool seen() const { return seen_; }
    std::string text() const { return text_; }

private:
    std::string caption_, text_;
    std::atomic<bool> stop_{false}, seen_{false};
    std::thread thread_;
};

// Each test gets the directory prepared in SetUp with report.txt holding "attached", a MAPI
// provider, and two environment settings that point the MAPI and recorder logs into that
// directory. Members are built in declaration order and destroyed in reverse.
class MailRoads : public testing::Test {
protected:
    void SetUp() override {
        // The directory is prepared first, because the attachment is written inside it.
        mailbed::fresh_dir("tvxroads");
        rt::write_whole_file(att, "attached");
    }
    // Both readers parse their log anew on every call, so they see every entry since the log was
    // last deleted.
    std::vector<mailbed::Call> mapi() const { return mailbed::calls(mapi_log); }
    Lines rec() const { return testsupport::autorec_lines(rec_log); }

    // dir comes first in this declaration because the three paths after it are built from it.
    const std::string dir = "C:\\tvxroads", mapi_log = dir + "\\mapi.log", rec_log = dir + "\\autorec.log",
                      att = dir + "\\report.txt";
    mailbed::MapiProvider provider;
    mailbed::Env e1{"TOVIX_MAPI_LOG", mapi_log};
    mailbed::Env e2{"TOVIX_AUTOREC_LOG", rec_log};
};

} // namespace

// No recorder is registered under Outlook.Application here, so the message goes straight to the
// provider behind simple MAPI.
TEST_F(MailRoads, WithoutOutlookTheSameMessageReachesSimpleMapi) {
    MailRows to = {{"Support", "help@tovix.example"}};
    MailRows files = {{att, "Error.log"}};
    EXPECT_TRUE(QELSENDMAIL("Subj", "Body\r\nline", to, files, true, ""));
    auto c = mapi();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]["flags"], "9"); // logon allowed, the client's own dialog
    EXPECT_EQ(c[0]["subject"], "Subj");
    EXPECT_EQ(c[0]["body"], "Body\r\nline");
    EXPECT_EQ(c[0].recips, Lines{"1|Support|help@tovix.example"});
    // The attachment arrives with its path and the display name from the caller's row.
    EXPECT_EQ(c[0].files, Lines{att + "|Error.log|-1|attached\x1a"});
    EXPECT_EQ(c[0]["date"].size(), 17u); // YYYYMMDD hh:mm:ss
    EXPECT_EQ(c[0]["date"][8], ' ');
}

// Two sends, both without the dialog. The first shows how markers split recipients and the second
// shows what happens with no recipients.
TEST_F(MailRoads, MapiRecipientsMarkersAndDialogFlag) {
    {
        MailRows to = {
            {"First", "a@x.example"}, {"Second", "BCC:b@x.example"}, {"Third", "x cc:c@x.example"}};
        MailRows files;
        // "mapi" here and "MAPI" below both choose the MAPI road.
        EXPECT_TRUE(QELSENDMAIL("s", "b", to, files, false, "mapi"));
        // the markers are cut in the caller's rows too
        EXPECT_EQ(to,
                  (MailRows{{"First", "a@x.example"}, {"Second", "b@x.example"}, {"Third", "c@x.example"}}));
    }
    {
        MailRows none, files;
        // The dialog argument is false, yet the flags below come out as for a shown dialog.
        EXPECT_TRUE(QELSENDMAIL("s", "b", none, files, false, "MAPI")); // no recipient: shown all the same
    }
    auto c = mapi();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0]["flags"], "1");
    EXPECT_EQ(c[0].recips, (Lines{"1|First|a@x.example", "2|Second|b@x.example", "2|Third|c@x.example"}));
    EXPECT_TRUE(c[0].files.empty());
    EXPECT_EQ(c[1]["flags"], "9");
    EXPECT_TRUE(c[1].recips.empty());
}

// The provider's result comes from TOVIX_MAPI_RESULT. Results 0 and 1 count as taken and show no
// box. Any other result shown here is refused and alerted with its number, for example 26 gives
// "MAPI E-Mail error 26".
TEST_F(MailRoads, MapiResultsCancelShowsNothingAnErrorAnAlert) {
    struct Case {
        const char *result;
        bool taken;
        std::string alert; // "" none
    };
    const Case cases[] = {{"0", true, ""},
                          {"1", true, ""},
                          {"3", false, "MAPI E-Mail error 3"},
                          {"26", false, "MAPI E-Mail error 26"}};
    for (const Case &k : cases) {
        // Scoped to the iteration, so each case sets its own result.
        mailbed::Env r("TOVIX_MAPI_RESULT", k.result);
        BoxWatch box("My Mailer");
        MailRows to = {{"A", "a@x"}}, files;
        EXPECT_EQ(QELSENDMAIL("s", "b", to, files, true, "mapi", "My Mailer"), k.taken) << k.result;
        if (k.alert.empty()) {
            EXPECT_FALSE(box.seen()) << k.result;
        } else {
            EXPECT_TRUE(box.seen()) << k.result;
            EXPECT_EQ(box.text(), k.alert);
        }
    }
    // the default title when there is no main window, for a title absent or empty
    mailbed::Env r("TOVIX_MAPI_RESULT", "2");
    // An absent title, an empty one and one of blanks all fall back to the same default caption.
    for (std::optional<std::string> title :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("  ")}) {
        BoxWatch box("Pelvo Mailer 11.05");
        MailRows to = {{"A", "a@x"}}, files;
        EXPECT_FALSE(QELSENDMAIL("s", "b", to, files, true, "mapi", title));
        EXPECT_TRUE(box.seen()) << title.value_or("(absent)");
    }
}

// The recorder logs each automation step. Addresses are added with plain Recipients.Add whether
// marked cc: or not, the marker cut off. Attachments follow subject and body. Display(true) ends
// the run when the dialog is wanted.
TEST_F(MailRoads, OutlookGetsTheCallsInOrderAndMapiIsNotAsked) {
    AutoRecServer outlook("Outlook.Application", 1);
    MailRows to = {{"Ann", "cc:ann@x.example"}, {"Bob", "bob@x.example"}};
    MailRows files = {{att, "Error.log"}, {dir + "\\two.txt", "Two"}};
    EXPECT_TRUE(QELSENDMAIL("Hello", "Body\r\n", to, files, true, ""));
    EXPECT_EQ(rec(), (Lines{"CREATE", "CALL CreateItem(0)", "CALL CreateItem.Recipients()",
                            "CALL CreateItem.Recipients.Add(ann@x.example)",
                            "CALL CreateItem.Recipients.Add(bob@x.example)", "PUT CreateItem.Subject=Hello",
                            "PUT CreateItem.Body=Body\\r\\n", "CALL CreateItem.Attachments()",
                            "CALL CreateItem.Attachments.Add(" + att + ")",
                            "CALL CreateItem.Attachments.Add(" + dir + "\\two.txt)",
                            "CALL CreateItem.Display(true)"}));
    // Outlook took the message, so the provider was never called.
    EXPECT_TRUE(mapi().empty());

    // Cleared so that the second send's lines stand alone.
    DeleteFileA(rec_log.c_str());
    MailRows one = {{"Ann", "ann@x.example"}}, no_files;
    // Without the dialog the run ends with Send(). With no files there is no Attachments call at
    // all, while an empty body is still set.
    EXPECT_TRUE(QELSENDMAIL("Quiet", "", one, no_files, false, ""));
    EXPECT_EQ(rec(), (Lines{"CREATE", "CALL CreateItem(0)", "CALL CreateItem.Recipients()",
                            "CALL CreateItem.Recipients.Add(ann@x.example)", "PUT CreateItem.Subject=Quiet",
                            "PUT CreateItem.Body=", "CALL CreateItem.Send()"}));
}

// The server field is empty, so the SMTP road is not taken even though the string starts with
// "smtp".
TEST_F(MailRoads, AnSmtpStringWithoutServerTakesTheOutlookRoadWithTheListsUntouched) {
    AutoRecServer outlook("Outlook.Application", 1);
    MailRows to = {{"Ann", "ann@x.example"}};
    MailRows files = {{att, "Error.log"}};
    const MailRows to0 = to, files0 = files;
    EXPECT_TRUE(QELSENDMAIL("s", "b", to, files, true, "smtp|||25|.F.|||.F."));
    EXPECT_EQ(to, to0);
    EXPECT_EQ(files, files0);
    ASSERT_FALSE(rec().empty());
    EXPECT_EQ(rec().back(), "CALL CreateItem.Display(true)");
    EXPECT_TRUE(mapi().empty());
}

// TOVIX_AUTOREC_FAIL names the step the recorder refuses. calls_before counts the lines logged
// before it. For "CreateItem.Recipients.Add#2" that is CREATE, CreateItem(0), Recipients() and the
// first Add, so 4, and the fifth line is the FAIL.
TEST_F(MailRoads, AFailureAtAnyOutlookCallFallsBackToSimpleMapi) {
    struct Case {
        std::string fail;
        size_t calls_before; // recorder lines before the refusal
    };
    const Case cases[] = {
        {"CREATE", 0},
        {"CreateItem", 1},
        {"CreateItem.Recipients", 2},
        {"CreateItem.Recipients.Add#2", 4},
        {"CreateItem.Subject", 5},
        {"CreateItem.Body", 6},
        {"CreateItem.Attachments", 7},
        {"CreateItem.Attachments.Add", 8},
        {"CreateItem.Display", 9},
    };
    for (const Case &k : cases) {
        // Both logs are cleared each round so that the counts below cover this case only.
        DeleteFileA(rec_log.c_str());
        DeleteFileA(mapi_log.c_str());
        AutoRecServer outlook("Outlook.Application", 1);
        mailbed::Env fail("TOVIX_AUTOREC_FAIL", k.fail);
        MailRows to = {{"Ann", "ann@x.example"}, {"Bob", "bob@x.example"}};
        MailRows files = {{att, "Error.log"}};
        EXPECT_TRUE(QELSENDMAIL("s", "b", to, files, true, "")) << k.fail;
        Lines r = rec();
        // The refusal is logged as the last line, so nothing more was tried through Outlook after
        // it.
        ASSERT_EQ(r.size(), k.calls_before + 1) << k.fail;
        EXPECT_EQ(r.back().rfind("FAIL ", 0), 0u) << k.fail;
        auto c = mapi();
        ASSERT_EQ(c.size(), 1u) << k.fail;
        // MAPI still gets both recipients and the attachment whatever Outlook had already been
        // given.
        EXPECT_EQ(c[0].recips, (Lines{"1|Ann|ann@x.example", "2|Bob|bob@x.example"}));
        EXPECT_EQ(c[0].files, Lines{att + "|Error.log|-1|attached\x1a"});
    }
    // Send refused, without the dialog
    DeleteFileA(mapi_log.c_str());
    AutoRecServer outlook("Outlook.Application", 1);
    // Refusing Send, which is only reached without the dialog. The fallback keeps that choice,
    // giving flags "1" instead of "9".
    mailbed::Env fail("TOVIX_AUTOREC_FAIL", "CreateItem.Send");
    MailRows to = {{"Ann", "ann@x.example"}}, files;
    EXPECT_TRUE(QELSENDMAIL("s", "b", to, files, false, ""));
    ASSERT_EQ(mapi().size(), 1u);
    EXPECT_EQ(mapi()[0]["flags"], "1");
}

namespace {
// Outlook's App Paths entry, pointing at the stand-in program, for as long as it lives.
class AppPath {
public:
    // Sets the key's default value under HKLM, so the test needs write access there. The size
    // counts the terminating null.
    explicit AppPath(const std::string &target) {
        RegSetKeyValueA(HKEY_LOCAL_MACHINE, kKey, nullptr, REG_SZ, target.c_str(), DWORD(target.size() + 1));
    }
    // Removes the whole key and everything under it.
    ~AppPath() { RegDeleteTreeA(HKEY_LOCAL_MACHINE, kKey); }

private:
    static constexpr const char *kKey =
        "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Outlook.exe";
};
} // namespace

// The stub sits in a folder whose name holds a space, so the expected command line shows the path
// quoted.
TEST_F(MailRoads, OutlookIsStartedMinimisedOnlyWhenNoWindowOfItIsOpen) {
    CreateDirectoryA((dir + "\\Office Suite").c_str(), nullptr);
    const std::string stub = dir + "\\Office Suite\\OUTLOOK.EXE";
    ASSERT_TRUE(CopyFileA(testsupport::helper_exe("outstub").c_str(), stub.c_str(), FALSE));
    const std::string stub_log = dir + "\\outstub.log";
    mailbed::Env e("TOVIX_OUTSTUB_LOG", stub_log);
    AutoRecServer outlook("Outlook.Application", 1);
    MailRows files;
    {
        AppPath ap(stub);
        MailRows to = {{"Ann", "ann@x.example"}};
        EXPECT_TRUE(QELSENDMAIL("s", "b", to, files, true, ""));
        // The started stub writes its log on its own, so the test waits for the show line.
        ASSERT_TRUE(testsupport::wait_until(
            [&] { return testsupport::read_file(stub_log).find("show=") != std::string::npos; }));
        // show=2 is SW_SHOWMINIMIZED.
        EXPECT_EQ(testsupport::read_file(stub_log), "cmdline=\"" + stub + "\"\nshow=2\n");
    }
    DeleteFileA(stub_log.c_str());
    {
        // a window whose caption holds the word in another case: Outlook counts as running
        HWND w = CreateWindowExA(0, "STATIC", "Inbox - oUtLoOk Web", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        AppPath ap(stub);
        MailRows to = {{"Ann", "ann@x.example"}};
        EXPECT_TRUE(QELSENDMAIL("s", "b", to, files, true, ""));
        // Destroyed before the next send, so that case is judged on the missing file alone.
        DestroyWindow(w);
        // an entry for a file that does not exist: nothing started, automation still tried
        AppPath missing(dir + "\\Office Suite\\gone.exe");
        DeleteFileA(rec_log.c_str());
        EXPECT_TRUE(QELSENDMAIL("s", "b", to, files, true, ""));
        // Nothing was started, yet automation was still tried first.
        EXPECT_EQ(rec().front(), "CREATE");
        // Gives any wrongly started stub time to write its log before its absence is asserted.
        Sleep(1500);
        EXPECT_FALSE(testsupport::file_exists(stub_log));
    }
    {
        // beside a main window, the check window's own end ends its activation
        AppPath ap(stub);
        // The send runs from bInit inside the main window's activation.
        auto main = kit::TWindow::New("roads main", WS_OVERLAPPEDWINDOW);
        kit::TWindow *w = main.get();
        bool taken = false;
        w->bInit = [&] {
            MailRows to = {{"Ann", "ann@x.example"}};
            taken = QELSENDMAIL("s", "b", to, files, true, "");
            w->End();
        };
        w->Activate("ICONIZED");
        EXPECT_TRUE(taken);
        // The stub was started here too, with a main window present.
        EXPECT_TRUE(testsupport::wait_until([&] { return testsupport::file_exists(stub_log); }));
    }
}
