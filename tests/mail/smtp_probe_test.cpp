// The address probe end to end: the stand-in lookup tool names a mail exchanger on a loopback
// address, and a recording SMTP server or aiosmtpd listens there on port 25.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "boxes.hpp"
#include "kit/ui/controls.hpp"
#include "kit/ui/meter.hpp"
#include "mail/fwmail_check.hpp"
#include "mail/fwmail_probe.hpp"
#include "mail/fwmail_sendrules.hpp"
#include "smtp/tsocket.hpp"
#include "smtppeers.hpp"
#include "sysfiles.hpp"

using namespace testsupport;

namespace {

// The stand-in lookup tool answering with one mail exchanger (or the text given).
class Probe : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SmtpPeers::available());
        ASSERT_TRUE(
            CopyFileA(helper_exe("nslookup_standin").c_str(), fwmail::lookup_tool_path().c_str(), FALSE));
        dir = std::make_unique<systest::ScratchDir>("pr");
        vars.push_back(
            std::make_unique<systest::EnvVar>("TOVIX_NSLOOKUP_ANSWER", dir->path + "\\answer.txt"));
        vars.push_back(std::make_unique<systest::EnvVar>("TOVIX_NSLOOKUP_LOG", dir->path + "\\calls.log"));
    }
    // Each listener that exchanger opened is closed here.
    void TearDown() override {
        DeleteFileA(fwmail::lookup_tool_path().c_str());
        for (int p : ports)
            SmtpPeers::close(p);
        vars.clear();
    }
    void answer(const std::string &text) { dir->file("answer.txt", text); }
    // A listener on host:25 that the stand-in names as the mail exchanger.
    int exchanger(const std::string &host, const std::string &json_rest = "", bool aio = false) {
        // The answer is one MX line naming host, so the probe connects to that loopback address on
        // port 25.
        answer("probe.example\tMX preference = 10, mail exchanger = " + host + "\r\n");
        // Extra keys such as stage and action are appended to the listener's JSON so that the
        // server acts differently at one step.
        std::string json =
            "{\"host\": \"" + host + "\", \"port\": 25" + (json_rest.empty() ? "" : ", " + json_rest) + "}";
        int p = aio ? SmtpPeers::aiosmtpd(json) : SmtpPeers::open(json);
        EXPECT_EQ(p, 25);
        if (p)
            ports.push_back(p);
        return p;
    }
    std::string status() { return SmtpPeers::status(25); }

    std::unique_ptr<systest::ScratchDir> dir;
    std::vector<std::unique_ptr<systest::EnvVar>> vars;
    std::vector<int> ports;
};

// A loopback address of this run: test runs of other working copies may listen on port 25 too.
std::string fresh_host() {
    // Seeded once from the tick count and process id, kept to 16 bits and advanced per call: n =
    // 0x0305 gives second and third octets 4 and 5, and the fourth octet, 2 to 251, comes from the
    // tick count of the call.
    static unsigned n = (GetTickCount() ^ (GetCurrentProcessId() << 8)) & 0xFFFF;
    ++n;
    return "127." + std::to_string(1 + (n >> 8) % 250) + "." + std::to_string(n & 255) + "." +
           std::to_string(2 + GetTickCount() % 250);
}

std::string can_not_verify(const std::string &address, const std::string &result) {
    return "Can not verify " + address + "\r\n\r\n" + result;
}

} // namespace

TEST_F(Probe, AcceptedAddressIsReportedOk) {
    const std::string host = fresh_host();
    exchanger(host);
    auto boxes = mailtest::answering_boxes([] { CHECKVALEMAIL("user@probe.example", false); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Information");
    EXPECT_EQ(boxes[0].text, "E-mail address user@probe.example : OK.");
    std::string st = status();
    // The server's record must show the address in both MAIL FROM and RCPT TO, a QUIT, and no
    // DATA: the probe ends before any message is sent.
    EXPECT_NE(st.find("MAIL FROM:<user@probe.example>"), std::string::npos) << st;
    EXPECT_NE(st.find("RCPT TO:<user@probe.example>"), std::string::npos) << st;
    EXPECT_NE(st.find("QUIT"), std::string::npos) << st;
    EXPECT_EQ(st.find("DATA"), std::string::npos) << st;
}

TEST_F(Probe, RefusedRecipientGivesTheClientsReport) {
    const std::string host = fresh_host();
    // The listener replies 550 at RCPT, and the box must carry the client's stage name ST_RCPTTO
    // along with the server's own text.
    exchanger(host, "\"stage\": \"RCPT\", \"action\": \"reply\", \"text\": \"550 5.1.1 No such user here\"");
    auto boxes = mailtest::answering_boxes([] { CHECKVALEMAIL("nobody@probe.example", false); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Alert");
    EXPECT_EQ(boxes[0].text.rfind("Can not verify nobody@probe.example\r\n\r\n", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("ST_RCPTTO"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("550 5.1.1 No such user here"), std::string::npos) << boxes[0].text;
}

TEST_F(Probe, AServerThatClosesEarlyIsNamed) {
    const std::string host = fresh_host();
    exchanger(host, "\"stage\": \"RCPT\", \"action\": \"close\"");
    auto boxes = mailtest::answering_boxes([] { CHECKVALEMAIL("user@probe.example", false); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, can_not_verify("user@probe.example", "Server closed connection unexpectedly"));
}

TEST_F(Probe, NoExchangerAndAnExchangerThatDoesNotResolve) {
    // With no exchanger at all, the report is the text of no_exchanger_text for the domain.
    answer("*** ns.test can't find probe.example: Non-existent domain\r\n");
    auto boxes = mailtest::answering_boxes([] { CHECKVALEMAIL("user@probe.example", false); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              can_not_verify("user@probe.example", fwmail::no_exchanger_text("probe.example")));

    // A name under .invalid does not resolve, and the report names it with 0.0.0.0.
    const std::string bad = std::string(70, 'x') + ".invalid";
    answer("probe.example\tMX preference = 10, mail exchanger = " + bad + "\r\n");
    size_t sockets = smtp::TSocket::aSockets().size();
    boxes = mailtest::answering_boxes([] { CHECKVALEMAIL("user@probe.example", false); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, can_not_verify("user@probe.example", fwmail::unresolved_text(bad, "0.0.0.0")));
    // The socket count before and after must match, so a failed resolve leaves no socket in the
    // list.
    EXPECT_EQ(smtp::TSocket::aSockets().size(), sockets);
}

TEST_F(Probe, CancelEndsTheProbeAndItsDialogue) {
    const std::string host = fresh_host();
    // The server stays silent at EHLO, keeping the probe busy until the user cancels.
    exchanger(host, "\"stage\": \"EHLO\", \"action\": \"silent\"");
    size_t sockets = smtp::TSocket::aSockets().size();
    std::atomic<bool> cancelled{false};
    std::thread user([&] {
        // The meter dialog is found by its title, the address being checked; if it never shows,
        // cancelled stays false and the test fails below.
        HWND meter = drive::wait_dialog("user@probe.example", GetCurrentProcessId());
        if (!meter)
            return;
        EXPECT_NE(drive::child(meter, "Static", "Connecting to Mail Exchanger"), nullptr);
        // Once the server has the connection, the user gives up.
        drive::wait_for([] { return SmtpPeers::status(25).find("\"connections\": 1") != std::string::npos; });
        cancelled = drive::click(meter, "&Cancel");
    });
    std::vector<mailtest::Box> boxes;
    boxes = mailtest::answering_boxes([] { CHECKVALEMAIL("user@probe.example", false); });
    user.join();
    EXPECT_TRUE(cancelled);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, can_not_verify("user@probe.example", "Cancel"));
    // Cancel must release the socket and close the connection, which the server reports as
    // client_closed.
    EXPECT_EQ(smtp::TSocket::aSockets().size(), sockets);
    EXPECT_TRUE(drive::wait_for(
        [] { return SmtpPeers::status(25).find("\"client_closed\": true") != std::string::npos; }));
}

TEST_F(Probe, TheMeterEndsFullWithOk) {
    const std::string host = fresh_host();
    // aiosmtpd serves here instead of the recording server.
    exchanger(host, "", true);
    std::string result = "unset", label;
    int pos = -1, total = -1;
    kit::MSGMETER(
        [&](kit::TMeter &m, kit::TSay &t, kit::TDialog &d, bool &lEnd) {
            result = CHECKINTEMAIL(m, t, d, lEnd, "user@probe.example", false);
            pos = m.position();
            total = m.total();
            label = drive::text(t.hWnd);
        },
        "Connecting to Mail Exchanger", "probe");
    // An empty result means the address passed; the meter must stand at 4 of 4 with the label OK.
    EXPECT_EQ(result, "");
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(label, "OK");
}

TEST_F(Probe, TheLogHoldsTheCheckTheDialogueAndTheOutcome) {
    const std::string host = fresh_host();
    exchanger(host);
    std::string log = fwmail::smtp_log_path();
    // Deleting the log first leaves only this check's lines in it.
    DeleteFileA(log.c_str());
    auto boxes = mailtest::answering_boxes([] { CHECKVALEMAIL("user@probe.example", true); });
    ASSERT_EQ(boxes.size(), 1u);
    std::string text = read_file(log);
    size_t check = text.find("--- Checking user@probe.example on " + host);
    size_t outcome = text.find("--- E-mail address user@probe.example : OK.\r\n-------------------");
    EXPECT_NE(check, std::string::npos) << text;
    EXPECT_NE(outcome, std::string::npos) << text;
    EXPECT_LT(check, outcome);
    // The dialogue, RCPT TO included, is searched for after the check line.
    EXPECT_NE(text.find("RCPT TO", check), std::string::npos) << text;
    DeleteFileA(log.c_str());
}

TEST_F(Probe, AnEmptyAddressIsAskedForAndCancelStopsThere) {
    // An empty or all-blank address makes the check ask for one first.
    for (const char *empty : {"", "  \t\r\n "}) {
        SCOPED_TRACE(testing::PrintToString(empty));
        std::atomic<bool> asked{false};
        std::thread user([&] {
            HWND p = drive::wait_dialog("E-mail address", GetCurrentProcessId());
            // An ASSERT in the thread only leaves the lambda; asked then stays false and the check
            // below fails.
            ASSERT_NE(p, nullptr);
            asked = true;
            drive::click(p, "&Cancel");
        });
        auto boxes = mailtest::answering_boxes([&] { CHECKVALEMAIL(empty, false); });
        user.join();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(boxes.empty());
        // After the cancel no box appears and the lookup tool is never run, so its call log stays
        // empty.
        EXPECT_EQ(read_file(dir->path + "\\calls.log"), "");
    }
}
