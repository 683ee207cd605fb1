// The SMTP road end to end: QELSMTPSEND and QELSENDMAIL without the compose window against aiosmtpd and the
// recording server, and the busy state and outcome boxes with a window standing in for the
// compose window.
#include <gtest/gtest.h>

#include <thread>

#include "boxes.hpp"
#include "core/settings.hpp"
#include "kit/ui/controls.hpp"
#include "kit/ui/dialog.hpp"
#include "kit/ui/pump.hpp"
#include "mail/fwmail.hpp"
#include "mail/fwmail_probe.hpp"
#include "mail/fwmail_settings.hpp"
#include "mail/fwmail_smtpsend.hpp"
#include "mail_checks.hpp"
#include "smtppeers.hpp"
#include "sysfiles.hpp"

using namespace testsupport;
using fwmail::SmtpSetup;

namespace {

SmtpSetup at_port(int port, bool show = false) {
    return SmtpSetup{show, "Me <me@mail.example>", "127.0.0.1", port, false, "", "", false};
}

// Serves this thread's messages (the dialogue runs from them) until pred holds or ms have passed.
template <class F> bool serve_until(F pred, int ms = 20000) {
    DWORD end = GetTickCount() + DWORD(ms);
    while (!pred()) {
        if (int(GetTickCount() - end) > 0)
            return false;
        kit::Wait w;
        w.timeout_ms = 50;
        kit::wait(w);
    }
    return true;
}

// Waits, serving messages, until the listener's status holds text.
bool status_has(int port, const std::string &text, int ms = 20000) {
    return serve_until([&] { return SmtpPeers::status(port).find(text) != std::string::npos; }, ms);
}

} // namespace

TEST(SmtpRoad, MarkedRecipientsBecomeCopiesAndBlindCopies) {
    int port = SmtpPeers::open("{}");
    ASSERT_NE(port, 0);
    auto boxes = mailtest::answering_boxes([&] {
        QELSMTPSEND(nullptr, "Mailer", at_port(port),
                    {"Ann <ann@a.example>", " Bob <CC:bob@b.example>", " Cy <bcc:cy@c.example>"},
                    "\r\n\r\nBody line  ", "Subject  ", {}, false);
        EXPECT_TRUE(status_has(port, "DATA"));
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(mailtest::envelope_to_ann_bob_and_cy(SmtpPeers::status(port)));
    SmtpPeers::close(port);
}

TEST(SmtpRoad, OnlyCopiesIsEnough) {
    int port = SmtpPeers::open("{}");
    QELSMTPSEND(nullptr, "Mailer", at_port(port), {" Bob <CC:bob@b.example>"}, "Body", "Subject", {}, false);
    EXPECT_TRUE(status_has(port, "\"RCPT TO:<bob@b.example>\", \"DATA\""));
    SmtpPeers::close(port);
}

TEST(SmtpRoad, WithoutTheWindowAFailureShowsNothing) {
    int port = SmtpPeers::open(R"({"stage": "RCPT", "action": "reply", "text": "550 5.1.1 No"})");
    auto boxes = mailtest::answering_boxes([&] {
        QELSMTPSEND(nullptr, "Mailer", at_port(port), {"Ann <ann@a.example>"}, "Body", "Subject", {}, false);
        EXPECT_TRUE(status_has(port, "\"QUIT\""));
        EXPECT_TRUE(serve_until([] { return fwmail::dialogues_under_way() == 0; }));
    });
    EXPECT_TRUE(boxes.empty());
    SmtpPeers::close(port);
}

TEST(SmtpRoad, RefusalsBeforeAnythingIsSent) {
    struct Case {
        std::vector<std::string> to;
        SmtpSetup setup;
        std::string title, text;
    } cases[] = {
        {{}, at_port(25), "Mailer", "Alert - Fix E-mail address"},
        {{"  "}, at_port(25), "Mailer", "Alert - Fix E-mail address"},
        {{"Ann <ann@a.example>"},
         SmtpSetup{false, "s", "host:port", 25, false, "", "", false},
         "Mailer",
         "Server 'host:port', IP '0.0.0.0', Can not be resolved\r\nMake sure you're connected to the "
         "internet and "
         "check the firewall settings if applicable"},
        {{"Ann <ann@a.example>"},
         SmtpSetup{false, "s", "host:port", 465, false, "", "", true},
         "Mailer",
         "Server 'host:port', IP '0.0.0.0', Can not be resolved\r\nMake sure you're connected to the "
         "internet and "
         "check the firewall settings if applicable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto boxes = mailtest::answering_boxes(
            [&] { QELSMTPSEND(nullptr, "Mailer", c.setup, c.to, "Body", "Subject", {}, false); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_EQ(boxes[0].text, c.text);
    }
}

// QELSENDMAIL tells its caller that no mailer took the message after the SMTP road's refusals.
TEST(SmtpRoad, ARefusedMessageWasNotTaken) {
    const std::pair<MailRows, std::string> cases[] = {
        {{{"Ann", "   "}}, "SMTP|Me <me@mail.example>|127.0.0.1|25|.F.|||.F."},
        {{{"Ann", "ann@a.example"}}, "SMTP|Me <me@mail.example>|host:port|25|.F.|||.F."},
        {{{"Ann", "ann@a.example"}}, "SMTP|Me <me@mail.example>|host:port|465|.F.|||.T."},
    };
    for (const auto &[to, cSmtp] : cases) {
        SCOPED_TRACE(cSmtp);
        MailRows aTo = to, aFiles;
        bool taken = true;
        auto boxes = mailtest::answering_boxes(
            [&] { taken = QELSENDMAIL("Subject", "Body", aTo, aFiles, false, cSmtp, "Mailer"); });
        EXPECT_FALSE(taken);
        EXPECT_EQ(boxes.size(), 1u);
    }
}

// A sender field of blanks is no sender: the placeholder stands in.
TEST(SmtpRoad, ABlankSenderFieldGetsThePlaceholder) {
    int port = SmtpPeers::open("{}");
    MailRows aTo = {{"Ann", "ann@a.example"}}, aFiles;
    const std::string cSmtp = "SMTP| \t  |127.0.0.1|" + std::to_string(port) + "|.F.|||.F.";
    EXPECT_TRUE(QELSENDMAIL("Subject", "Body", aTo, aFiles, false, cSmtp, "Mailer"));
    EXPECT_TRUE(status_has(port, "\"MAIL FROM:<" + std::string(settings::placeholder_sender) + ">\""));
    EXPECT_TRUE(serve_until([] { return fwmail::dialogues_under_way() == 0; }));
    SmtpPeers::close(port);
}

TEST(SmtpRoad, ThroughTheSetupStringTheProgramWrote) {
    int port = SmtpPeers::aiosmtpd(R"({"auth": true, "user": "me", "password": "s3cr%t|pw"})");
    ASSERT_NE(port, 0);
    SmtpSetup s{false, "", "127.0.0.1", port, true, "me", "s3cr%t|pw", false};
    MailRows aSender = {{"Me", "me@mail.example"}};
    std::string cSmtp = ASMTPTOCSMTP(s, &aSender);
    MailRows aTo = {{"Ann", "ann@a.example"}}, aFiles;
    EXPECT_TRUE(QELSENDMAIL("Subject", "Body\r\n", aTo, aFiles, false, cSmtp, "Mailer"));
    EXPECT_TRUE(status_has(port, "\"auth_ok\": true"));
    EXPECT_TRUE(status_has(port, "\"to\": [\"ann@a.example\"]"));
    SmtpPeers::close(port);
}

TEST(SmtpRoad, TheLogGoesBesideTheProgram) {
    int port = SmtpPeers::open("{}");
    std::string log = fwmail::smtp_log_path();
    DeleteFileA(log.c_str());
    QELSMTPSEND(nullptr, "Mailer", at_port(port), {"Ann <ann@a.example>"}, "Body", "Subject", {}, true);
    EXPECT_TRUE(status_has(port, "\"DATA\""));
    EXPECT_TRUE(serve_until([&] {
        return read_file(log).find("RCPT TO:<ann@a.example>") != std::string::npos;
    })) << read_file(log);
    DeleteFileA(log.c_str());
    SmtpPeers::close(port);
}

namespace {

// A dialog standing in for the compose window: a field, a Send button that sends through the
// SMTP road with the dialog as the window, and a message bar.
struct ComposeStandIn {
    kit::TDialog dlg{0, 0, 320, 110, "Compose stand-in", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU};
    std::function<void()> send;
    ComposeStandIn() {
        kit::TGet::New(dlg, 5, 5, std::string(40, ' '), 200, 14);
        kit::TButton::New(dlg, 25, 5, "Send", 60, 16, nullptr, [this] { send(); });
    }
    void run() {
        dlg.Activate(true, [this] {
            CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 5, 60, 300, 16, dlg.hWnd,
                            HMENU(INT_PTR(fwmail::compose_msgbar_id)), GetModuleHandleA(nullptr), nullptr);
        });
    }
};

struct Seen {
    bool busy = false;
    std::string bar, box_title, box_text;
    bool enabled_after = false, closed = false;
};

// Plays the user of the stand-in: Send, then watches the busy state, the message bar and the
// outcome box, which it answers; a window still open after the box is closed.
Seen user_of_stand_in() {
    Seen s;
    HWND d = drive::wait_dialog("Compose stand-in", GetCurrentProcessId());
    if (!d)
        return s;
    HWND send = drive::child(d, "Button", "Send");
    drive::click(send);
    HWND box = nullptr;
    drive::wait_for(
        [&] {
            if (!IsWindowEnabled(send))
                s.busy = true;
            std::string bar = drive::text(GetDlgItem(d, fwmail::compose_msgbar_id));
            if (!bar.empty())
                s.bar = bar;
            for (HWND h : drive::top_windows(GetCurrentProcessId()))
                if (GetDlgItem(h, 0xFFFF))
                    box = h;
            return box != nullptr;
        },
        30000);
    if (!box)
        return s;
    // The controls come back only once the box is answered; a box that came at once is caught here.
    if (!IsWindowEnabled(send))
        s.busy = true;
    s.box_title = drive::text(box);
    s.box_text = drive::box_text(box);
    drive::click(GetDlgItem(box, IDOK));
    s.closed = drive::wait_for([&] { return !IsWindow(d); }, 3000);
    if (!s.closed) {
        s.enabled_after = IsWindowEnabled(send);
        PostMessageA(d, WM_CLOSE, 0, 0);
    }
    return s;
}

// Sends through the stand-in with setup as the person would, by its Send button.
Seen send_through_stand_in(const SmtpSetup &setup, const std::string &body) {
    ComposeStandIn c;
    c.send = [&] {
        QELSMTPSEND(&c.dlg, "Mailer", setup, {"Ann <ann@a.example>"}, body, "Subject", {}, false);
    };
    Seen s;
    std::thread user([&] { s = user_of_stand_in(); });
    c.run();
    user.join();
    return s;
}

} // namespace

TEST(SmtpRoad, TheWindowIsBusyThenClosedOnSuccess) {
    int port = SmtpPeers::open("{}");
    Seen s = send_through_stand_in(at_port(port, true), "Body\r\n");
    EXPECT_TRUE(s.busy);
    EXPECT_EQ(s.bar.rfind("Connect", 0), 0u) << s.bar;
    EXPECT_EQ(s.box_title, "Mailer");
    EXPECT_EQ(s.box_text, "Message sent successfully");
    EXPECT_TRUE(s.closed);
    SmtpPeers::close(port);
}

TEST(SmtpRoad, AFailureIsShownAndTheWindowGivenBack) {
    int port = SmtpPeers::open(R"({"stage": "RCPT", "action": "reply", "text": "550 5.1.1 No such user"})");
    Seen s = send_through_stand_in(at_port(port, true), "Body\r\n");
    EXPECT_TRUE(s.busy);
    EXPECT_EQ(s.box_title, "Mailer");
    EXPECT_EQ(s.box_text.rfind("Error sending message\r\n", 0), 0u) << s.box_text;
    EXPECT_NE(s.box_text.find("550 5.1.1 No such user"), std::string::npos) << s.box_text;
    EXPECT_FALSE(s.closed);
    EXPECT_TRUE(s.enabled_after);
    EXPECT_EQ(fwmail::dialogues_under_way(), 0u);
    SmtpPeers::close(port);
}

// A sender of blanks stops the send before the server hears of it, as a failure: the report is
// shown, the window given back, the send no longer under way.
TEST(SmtpRoad, ABlankSenderIsAFailureThatGivesTheWindowBack) {
    int port = SmtpPeers::open("{}");
    Seen s = send_through_stand_in(SmtpSetup{true, "  \t ", "127.0.0.1", port, false, "", "", false}, "Body");
    EXPECT_TRUE(s.busy);
    EXPECT_EQ(s.box_title, "Mailer");
    EXPECT_EQ(s.box_text, "Error sending message\r\nStage: ST_INIT\r\nIP Address: 127.0.0.1\r\n\r\n"
                          "No sender was specified\r\nMessage won't be sent\r\n");
    EXPECT_FALSE(s.closed);
    EXPECT_TRUE(s.enabled_after);
    EXPECT_EQ(fwmail::dialogues_under_way(), 0u);
    EXPECT_NE(SmtpPeers::status(port).find("\"connections\": 0"), std::string::npos);
    SmtpPeers::close(port);
}

TEST(CdoRoad, WithTheWindowItsFailureIsShownAndTheWindowGivenBack) {
    Seen s = send_through_stand_in(
        SmtpSetup{true, "Me <me@mail.example>", "127.0.0.1", 465, false, "", "", true}, "Body");
    EXPECT_EQ(s.box_title, "Mailer");
    EXPECT_EQ(s.box_text, "Error sending message\r\nCO_E_CLASSSTRING");
    EXPECT_FALSE(s.closed);
    EXPECT_TRUE(s.enabled_after);
}
