// TSmtp against real peers on loopback: Debian's aiosmtpd and the recording server, which
// misbehaves on cue. Every dialogue ends, through bDone or bFailure, within its time limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/sys/mime.hpp"
#include "kit/sys/net.hpp"
#include "kit/ui/window.hpp"
#include "rt/file.hpp"
#include "rt/text.hpp"
#include "smtp/tsmtp.hpp"
#include "smtp_support.hpp"
#include "sysfiles.hpp"

using smtp::TSmtp;
using systest::ScratchDir;
using testsupport::SmtpPeers;
using namespace smtptest;

namespace {

// The user name that Client::auth passes to TSmtp::New. The aiosmtpd rows configure the same text,
// and the log test checks that neither it nor its encoded form shows up in the log.
const char *const k_user = "tovix-user";
// The password that goes with k_user. It must match the "password" field of the aiosmtpd
// configurations that expect success. The log test checks that neither it nor b64(k_password)
// appears in the log.
const char *const k_password = "pa55:word!";
// The second line of the body begins with a dot. That makes the wire form differ from the composed
// message: the client doubles the dot, and aiosmtpd strips the extra dot again.
const std::string k_body = "Hello.\r\n.A dotted line";
// The message around k_body as the client composes it (date and time fixed by make), before the
// transparency dots.
const std::string k_message =
    "From: Sender <from@x.test>\r\nTo: To One <to@x.test>\r\nCC: cc@x.test\r\n"
    "Subject: [no subject]\r\nMessage-Id: <20211207140509@client.test>\r\n"
    "Date: Tue, 7 Dec 2021 14:05:09 +0100\r\nMIME-Version: 1.0\r\n"
    "X-MSMail-Priority: Normal\r\nX-MimeOLE: Produced By Pelvo Mailer\r\nX-Priority: 3\r\n"
    "X-Mailer: Pelvo Mailer\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
    "Content-Transfer-Encoding: 7bit\r\n\r\n" +
    k_body + "\r\n\r\n\r\n";
// ... and on the wire.
const std::string k_wire_message = [] {
    // Starts from the composed message. Only one of its lines begins with a dot, the body's second
    // line, so a single replacement covers it.
    std::string s = k_message;
    // Swaps the three bytes "\r\n." for "\r\n..", so "\r\n.A dotted" becomes "\r\n..A dotted".
    // This is the form the recording server must capture between DATA and the final ".\r\n".
    s.replace(s.find("\r\n.A dotted"), 3, "\r\n..");
    return s;
}();

// Collects what one dialogue reported through its callbacks. err and code come from bFailure's
// arguments, report is cError as it stood at that call, and ms is the time from just before
// SendMail to the first report.
struct Outcome {
    // connected is set by bConnected. done and failed are meant to be exclusive, and most tests
    // check that exactly one of them is set.
    bool done = false, failed = false, connected = false;
    // Left at zero unless bFailure passes an error. InputThatCannotBeSentEndsAsAFailure expects
    // zero for input rejected before any connection.
    int err = 0;
    std::string code, report;
    DWORD ms = 0;
};

// plain and big build the same client; big only makes RecordingServerTable pass the 4,000,000-byte
// body. auth passes credentials to TSmtp::New. test sets lTest: per BytesOnTheWire, that sends the
// envelope and then QUIT, with no DATA.
enum class Client { plain, auth, test, big };

// Builds a client whose bytes are predictable. The fixed client name, date, time and offset
// reproduce the EHLO line and the Date and Message-Id headers of k_message. A short step time-out
// lets silent peers fail within the table's 10000 ms limit.
std::shared_ptr<TSmtp> make(int port, Client c, const std::string &server = "127.0.0.1") {
    // Only Client::auth takes the five-argument New with true and the credentials. Every other
    // kind uses the two-argument form.
    auto o =
        c == Client::auth ? TSmtp::New(server, port, true, k_user, k_password) : TSmtp::New(server, port);
    o->cClient = "client.test";
    // Test mode only for Client::test. The auth and big kinds send the message as plain does.
    o->lTest = c == Client::test;
    o->nStepTimeOut = 1500;
    // Together with cTime and nGMT, these give "Tue, 7 Dec 2021 14:05:09 +0100" and the Message-Id
    // digits 20211207140509 that k_message expects.
    o->dDate = {2021, 12, 7};
    o->cTime = "14:05:09";
    o->nGMT = 1;
    return o;
}

// Starts the dialogue and runs the queue until it reports or limit_ms pass.
Outcome run(const std::shared_ptr<TSmtp> &o, const std::string &body = k_body, DWORD limit_ms = 15000,
            std::vector<std::string> to = {"To One <to@x.test>"}, std::vector<std::string> cc = {"cc@x.test"},
            std::vector<std::string> bcc = {"bcc@x.test"}, const std::string &from = "Sender <from@x.test>") {
    // Filled in by the callbacks below and returned by value once the queue has run.
    Outcome r;
    // Counts calls of both bDone and bFailure. Any second call of either, in any order, shows as
    // reports > 1 in the check at the end.
    int reports = 0;
    // Captures r and reports by reference. The dialogue reports only while pump_until below
    // dispatches messages, which is inside this function.
    o->bDone = [&] {
        r.done = true;
        ++reports;
    };
    o->bConnected = [&] { r.connected = true; };
    // Captures o as a raw pointer, not as the shared_ptr. That way the callback stored inside o
    // holds no owning reference to o.
    o->bFailure = [&, raw = o.get()](smtp::TSocket *, int err, const std::string &code) {
        r.failed = true;
        r.err = err;
        r.code = code;
        // Copies cError at the moment of failure. A later change to cError, for instance while
        // QUIT follows a refusal, cannot alter what the test checks.
        r.report = raw->cError;
        ++reports;
    };
    // The clock starts before SendMail, so a failure reported synchronously inside SendMail still
    // gets an ms near zero. The unreachable-address case relies on this.
    const DWORD start = GetTickCount();
    // Argument order: from, to, body, an empty optional, no files, cc, bcc. Files can only be
    // passed by calling SendMail directly, as EveryPieceHandedOverStartsTheStepsWaitAnew does.
    o->SendMail(from, to, body, std::nullopt, {}, cc, bcc);
    // The result is ignored. If limit_ms passes with no report, done and failed both stay false,
    // and the callers' expectations on them fail.
    pump_until([&] { return reports > 0; }, limit_ms);
    r.ms = GetTickCount() - start;
    // Keeps the queue running a little longer, so a late second report is caught by the count
    // check below.
    pump_for(50); // nothing more may come
    EXPECT_LE(reports, 1) << "reported twice";
    return r;
}

// Produces the encoded user and password lines that BytesOnTheWire expects after AUTH LOGIN. The
// log test also uses it to make sure the encoded secrets are absent.
std::string b64(const std::string &s) { return kit::CMIMEENC(s); }

const std::string k_envelope = "MAIL FROM:<from@x.test>\r\nRCPT TO:<to@x.test>\r\nRCPT TO:<cc@x.test>\r\n"
                               "RCPT TO:<bcc@x.test>\r\n";

// Fixture shared by every test in this file. It skips when the peers are unavailable, and asserts
// a main window before any dialogue runs.
class SmtpTest : public ::testing::Test {
protected:
    // GTEST_SKIP inside SetUp also skips the test body. When peers are missing, a test counts as
    // skipped rather than failed.
    void SetUp() override {
        if (!SmtpPeers::available())
            GTEST_SKIP() << "no SMTP peers (run through with_smtp_peers.sh)";
        ASSERT_NE(kit::main_window(), nullptr);
    }
};

// Returns a message with its own Subject header and blank line, padded with 83-byte lines until it
// reaches n. The result exceeds n by fewer than 83 bytes.
std::string big_body(size_t n) {
    std::string line =
        "The quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n";
    std::string b = "Subject: big\r\n\r\n";
    // The final size is below n + 83 and the buffer starts at 16 bytes, so this reservation covers
    // every append without a reallocation.
    b.reserve(n + line.size());
    while (b.size() < n)
        b += line;
    return b;
}

} // namespace

// One row per server behaviour: what the recording server does, what the client must report.
TEST_F(SmtpTest, RecordingServerTable) {
    // One scripted behaviour of the recording server, with the outcome expected from the client.
    struct Row {
        const char *name;
        const char *server;
        Client client;
        bool done;
        // Matched as a prefix after "Stage: ". The big rows give "ST_", which accepts any stage,
        // because where a mid-message close or reply is noticed depends on timing.
        const char *stage; // in the report of a failure
        // An empty text always matches, since find("") returns 0.
        const char *text;  // also in the report ("" none)
    } rows[] = {
        {"plain dialogue", "{}", Client::plain, true, "", ""},
        {"test mode", "{}", Client::test, true, "", ""},
        {"authenticated", "{}", Client::auth, true, "", ""},
        {"strict server, plain", R"({"strict": true})", Client::plain, true, "", ""},
        {"strict server, authenticated", R"({"strict": true})", Client::auth, true, "", ""},
        {"HELO greeting", R"({"greeting": "220 rec.test SMTP ready"})", Client::plain, true, "", ""},
        {"multi-line greeting", R"({"greeting": "220-rec.test first\r\n220 second ESMTP"})", Client::plain,
         true, "", ""},
        {"replies split across reads", R"({"split": true})", Client::auth, true, "", ""},
        {"bare code last lines",
         R"({"replies": {"EHLO": "250-rec.test\r\n250", "MAIL": "250", "RCPT": "251"}})", Client::plain, true,
         "", ""},
        {"250 and 221 in one read, then close",
         R"({"replies": {"END": "250 queued\r\n221 bye"}, "stage": "END", "action": "close_after"})",
         Client::plain, true, "", ""},
        {"502 to QUIT", R"({"replies": {"QUIT": "502 not here"}})", Client::plain, true, "", ""},
        {"550 to QUIT", R"({"replies": {"QUIT": "550 eh"}})", Client::plain, true, "", ""},
        {"close after 221", R"({"stage": "QUIT", "action": "close_after"})", Client::plain, true, "", ""},
        {"HELO refused, EHLO taken",
         R"({"greeting": "220 rec.test ready", "replies": {"HELO": "500 say EHLO"}})", Client::plain, true,
         "", ""},
        // silence
        {"silent after connect", R"({"stage": "CONNECT", "action": "silent"})", Client::plain, false,
         "ST_INIT", "No reply from the server"},
        {"silent at EHLO", R"({"stage": "EHLO", "action": "silent"})", Client::plain, false, "ST_CONNECTED",
         "No reply"},
        {"silent at AUTH", R"({"stage": "AUTH", "action": "silent"})", Client::auth, false, "ST_AUTH",
         "No reply"},
        {"silent at MAIL", R"({"stage": "MAIL", "action": "silent"})", Client::plain, false, "ST_MAILFROM",
         "No reply"},
        {"silent at RCPT", R"({"stage": "RCPT", "action": "silent", "nth": 2})", Client::plain, false,
         "ST_RCPTTO", "No reply"},
        {"silent at DATA", R"({"stage": "DATA", "action": "silent"})", Client::plain, false, "ST_DATA",
         "No reply"},
        {"silent after the end line", R"({"stage": "END", "action": "silent"})", Client::plain, false,
         "ST_SENT", "No reply"},
        // the server has taken the message: trouble with QUIT is no failure (test mode has sent none)
        {"silent at QUIT", R"({"stage": "QUIT", "action": "silent"})", Client::plain, true, "", ""},
        {"silent at QUIT in test mode", R"({"stage": "QUIT", "action": "silent"})", Client::test, false,
         "ST_QUIT", "No reply"},
        // closes
        {"close before greeting", R"({"stage": "CONNECT", "action": "close"})", Client::plain, false,
         "ST_INIT", "The server closed the connection"},
        {"close at EHLO", R"({"stage": "EHLO", "action": "close"})", Client::plain, false, "ST_CONNECTED",
         "closed the connection"},
        {"close at AUTH", R"({"stage": "AUTH", "action": "close"})", Client::auth, false, "ST_AUTH",
         "closed the connection"},
        {"close at MAIL", R"({"stage": "MAIL", "action": "close"})", Client::plain, false, "ST_MAILFROM",
         "closed the connection"},
        {"close at RCPT", R"({"stage": "RCPT", "action": "close"})", Client::plain, false, "ST_RCPTTO",
         "closed the connection"},
        {"close at DATA", R"({"stage": "DATA", "action": "close"})", Client::plain, false, "ST_DATA",
         "closed the connection"},
        {"close mid-message", R"({"stage": "MESSAGE", "action": "close", "after_bytes": 200000})",
         Client::big, false, "ST_", ""},
        {"close after the end line", R"({"stage": "END", "action": "close"})", Client::plain, false,
         "ST_SENT", "closed the connection"},
        {"close before 221", R"({"stage": "QUIT", "action": "close"})", Client::plain, true, "", ""},
        {"close before 221 in test mode", R"({"stage": "QUIT", "action": "close"})", Client::test, false,
         "ST_QUIT", "closed the connection"},
        {"reply then close at MAIL",
         R"({"stage": "MAIL", "action": "close_after", "replies": {"MAIL": "421 bye"}})", Client::plain,
         false, "ST_MAILFROM", "421 bye"},
        // 4xx and 5xx
        {"421 greeting", R"({"greeting": "421 rec.test busy"})", Client::plain, false, "ST_INIT",
         "421 rec.test busy"},
        {"554 greeting", R"({"greeting": "554 no service"})", Client::plain, false, "ST_INIT",
         "554 no service"},
        {"451 to both EHLO", R"({"replies": {"EHLO": "451 later"}})", Client::plain, false, "ST_RESET",
         "451 later"},
        {"400 to EHLO", R"({"replies": {"EHLO": "400 odd"}})", Client::plain, false, "ST_CONNECTED",
         "400 odd"},
        {"504 to AUTH", R"({"replies": {"AUTH": "504 unknown"}})", Client::auth, false, "ST_AUTH",
         "504 unknown"},
        {"535 to the user name", R"({"replies": {"USER": "535 bad user"}})", Client::auth, false, "ST_USER",
         "535 bad user"},
        {"454 to the user name", R"({"replies": {"USER": "454 later"}})", Client::auth, false, "ST_USER",
         "454 later"},
        {"535 to the password", R"({"replies": {"PASS": "535 bad"}})", Client::auth, false, "ST_PASS",
         "535 bad"},
        {"451 to RSET, then EHLO again", R"({"replies": {"RSET": "451 no"}})", Client::auth, true, "", ""},
        {"451 to MAIL", R"({"replies": {"MAIL": "451 later"}})", Client::plain, false, "ST_MAILFROM",
         "451 later"},
        {"550 to MAIL", R"({"replies": {"MAIL": "550 no"}})", Client::plain, false, "ST_MAILFROM", "550 no"},
        {"450 to the second RCPT", R"({"stage": "RCPT", "nth": 2, "action": "reply", "text": "450 busy"})",
         Client::plain, false, "ST_RCPTTO", "450 busy"},
        {"550 to the second RCPT", R"({"stage": "RCPT", "nth": 2, "action": "reply", "text": "550 unknown"})",
         Client::plain, false, "ST_RCPTTO", "550 unknown"},
        {"550 to the last RCPT in test mode",
         R"({"stage": "RCPT", "nth": 3, "action": "reply", "text": "550 no"})", Client::test, false,
         "ST_RCPTTO", "550 no"},
        {"451 to DATA", R"({"replies": {"DATA": "451 later"}})", Client::plain, false, "ST_DATA",
         "451 later"},
        {"554 to DATA", R"({"replies": {"DATA": "554 no"}})", Client::plain, false, "ST_DATA", "554 no"},
        {"552 mid-message",
         R"({"stage": "MESSAGE", "action": "reply", "text": "552 too big", "after_bytes": 200000})",
         Client::big, false, "ST_", ""},
        {"451 after the end line", R"({"replies": {"END": "451 local error"}})", Client::plain, false,
         "ST_SENT", "451 local error"},
        {"554 after the end line", R"({"replies": {"END": "554 rejected"}})", Client::plain, false, "ST_SENT",
         "554 rejected"},
        {"421 to QUIT", R"({"replies": {"QUIT": "421 eh"}})", Client::plain, true, "", ""},
        {"421 to QUIT in test mode", R"({"replies": {"QUIT": "421 eh"}})", Client::test, false, "ST_QUIT",
         "421 eh"},
    };
    // Built once and shared by both big rows. Their server acts after 200000 bytes, well inside
    // the 4,000,000 sent.
    const std::string big = big_body(4000000);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Starts a recording server with the row's JSON configuration. A port of zero means it did
        // not start.
        int port = SmtpPeers::open(r.server);
        ASSERT_NE(port, 0);
        auto o = make(port, r.client);
        // Only the big rows send the large body; all others send k_body.
        Outcome out = run(o, r.client == Client::big ? big : k_body);
        EXPECT_EQ(out.done, r.done) << out.report;
        EXPECT_EQ(out.failed, !r.done);
        // Every row must end within 10000 ms, including the silent ones, which end only through
        // the client's step time-out.
        EXPECT_LT(out.ms, 10000u);
        if (!r.done) {
            // rfind with position 0 returns 0 only when the report starts with the prefix. The
            // report must therefore start with the stage line.
            EXPECT_EQ(out.report.rfind(std::string("Stage: ") + r.stage, 0), 0u) << out.report;
            // The IP line followed by a blank line separates the report's header from the reason.
            EXPECT_NE(out.report.find("IP Address: 127.0.0.1\r\n\r\n"), std::string::npos) << out.report;
            EXPECT_NE(out.report.find(r.text), std::string::npos) << out.report;
            // A failed dialogue must leave the client in ST_ERROR, and a finished one in ST_DONE.
            EXPECT_EQ(o->nStatus, smtp::ST_ERROR);
        } else {
            EXPECT_EQ(o->nStatus, smtp::ST_DONE);
        }
        // Either way the dialogue ends, the socket handle must be back at zero.
        EXPECT_EQ(o->oSocket->nSocket, 0) << "the socket was not ended";
        std::string st = SmtpPeers::status(port);
        // Reads the recording server's status string and requires its "violation" field to be
        // null.
        EXPECT_NE(st.find("\"violation\": null"), std::string::npos) << st;
        SmtpPeers::close(port);
    }
}

// Compares every byte the client wrote against the exact expected command stream. This fixes the
// command order for each case.
TEST_F(SmtpTest, BytesOnTheWire) {
    struct Row {
        const char *name;
        const char *server;
        Client client;
        std::string wire;
    } rows[] = {
        {"plain", "{}", Client::plain,
         "EHLO client.test\r\n" + k_envelope + "DATA\r\n" + k_wire_message + ".\r\nQUIT\r\n"},
        {"test mode", "{}", Client::test, "EHLO client.test\r\n" + k_envelope + "QUIT\r\n"},
        {"authenticated", "{}", Client::auth,
         "EHLO client.test\r\nAUTH LOGIN\r\n" + b64(k_user) + "\r\n" + b64(k_password) + "\r\nRSET\r\n" +
             k_envelope + "DATA\r\n" + k_wire_message + ".\r\nQUIT\r\n"},
        {"HELO", R"({"greeting": "220 rec.test ready"})", Client::plain,
         "HELO client.test\r\n" + k_envelope + "DATA\r\n" + k_wire_message + ".\r\nQUIT\r\n"},
        {"HELO refused", R"({"greeting": "220 rec.test ready", "replies": {"HELO": "502 no"}})", Client::test,
         "HELO client.test\r\nEHLO client.test\r\n" + k_envelope + "QUIT\r\n"},
        {"refused recipient", R"({"stage": "RCPT", "nth": 2, "action": "reply", "text": "550 no"})",
         Client::plain,
         "EHLO client.test\r\nMAIL FROM:<from@x.test>\r\nRCPT TO:<to@x.test>\r\nRCPT "
         "TO:<cc@x.test>\r\nQUIT\r\n"},
    };
    // Each row uses a fresh server port, so each record holds only that row's dialogue.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        int port = SmtpPeers::open(r.server);
        auto o = make(port, r.client);
        run(o);
        // The callback may fire before the server has recorded the final QUIT. This waits up to
        // 3000 ms for the record to grow to the expected length.
        pump_until([&] { return SmtpPeers::record(port).size() >= r.wire.size(); }, 3000);
        EXPECT_EQ(SmtpPeers::record(port), r.wire);
        SmtpPeers::close(port);
    }
}

// Runs the client against aiosmtpd and checks what that server stored. Unlike the recording
// server, aiosmtpd judges the dialogue itself.
TEST_F(SmtpTest, AiosmtpdStoresWhatWasSent) {
    struct Row {
        const char *name;
        const char *peer;
        Client client;
        bool done;
    } rows[] = {
        {"EHLO with AUTH LOGIN",
         R"({"esmtp": true, "auth": true, "user": "tovix-user", "password": "pa55:word!"})", Client::auth,
         true},
        {"EHLO", R"({"esmtp": true})", Client::plain, true},
        {"HELO", R"({"esmtp": false})", Client::plain, true},
        {"wrong password", R"({"esmtp": true, "auth": true, "user": "tovix-user", "password": "other"})",
         Client::auth, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Starts an aiosmtpd peer with the row's settings. A port of zero means it did not start.
        int port = SmtpPeers::aiosmtpd(r.peer);
        ASSERT_NE(port, 0);
        auto o = make(port, r.client);
        Outcome out = run(o);
        EXPECT_EQ(out.done, r.done) << out.report;
        std::string st = SmtpPeers::status(port);
        if (r.done) {
            // aiosmtpd gives the content back without the transparency dots.
            EXPECT_EQ(SmtpPeers::message(port, 0), k_message) << st;
            // The stored envelope lists all three recipients in to, cc, bcc order, bcc included.
            EXPECT_NE(st.find(R"("to": ["to@x.test", "cc@x.test", "bcc@x.test"])"), std::string::npos) << st;
            EXPECT_NE(st.find(R"("from": "from@x.test")"), std::string::npos) << st;
        } else {
            // A rejected password must end the dialogue at the password step, and nothing may be
            // stored.
            EXPECT_EQ(out.report.rfind("Stage: ST_PASS", 0), 0u) << out.report;
            EXPECT_NE(st.find(R"("messages": [])"), std::string::npos) << st;
        }
        SmtpPeers::close(port);
    }
}

// Configures a peer that receives through a 4096-byte buffer, reading 16384-byte chunks with a 4
// ms delay and recording nothing. The peer is slower than the client can send.
TEST_F(SmtpTest, SlowReaderTakesTheWholeMessageWithLittleProcessorTime) {
    int port =
        SmtpPeers::open(R"({"slow": {"rcvbuf": 4096, "chunk": 16384, "delay_ms": 4}, "record": false})");
    // A 6,000,000-byte body keeps the transfer long enough for the slow reader to hold the client
    // back.
    const std::string body = big_body(6000000);
    auto o = make(port, Client::plain);
    // With only 8192 bytes of send buffer, sends start failing with WSAEWOULDBLOCK once the reader
    // lags.
    small_send_buffer(*o->oSocket);
    // c0 and e0 receive the creation and exit times, which are not used. Only kernel and user
    // times are compared before and after.
    FILETIME c0, e0, k0, u0, k1, u1;
    GetProcessTimes(GetCurrentProcess(), &c0, &e0, &k0, &u0);
    Outcome out = run(o, body, 60000);
    GetProcessTimes(GetCurrentProcess(), &c0, &e0, &k1, &u1);
    // Joins a FILETIME's two 32-bit halves into one 100-nanosecond count.
    auto ticks = [](FILETIME f) { return (unsigned long long)f.dwHighDateTime << 32 | f.dwLowDateTime; };
    // Dividing by 10000 turns 100 ns units into milliseconds. For example, 3,000,000 kernel plus
    // 2,000,000 user ticks give 500 ms.
    const unsigned long long cpu_ms = (ticks(k1) - ticks(k0) + ticks(u1) - ticks(u0)) / 10000;
    EXPECT_TRUE(out.done) << out.report;
    std::string st = SmtpPeers::status(port);
    // The status must report a byte count before server_has_bytes parses one.
    EXPECT_NE(st.find("\"bytes\": "), std::string::npos);
    // The whole message and the commands around it arrived.
    EXPECT_TRUE(server_has_bytes(port, body.size()));
    // A send that spun would take a whole processor for the whole transfer.
    EXPECT_GT(out.ms, 500u) << "the reader did not hold the client back";
    // Processor time must stay under a quarter of the elapsed time. With 2000 ms elapsed, up to
    // 499 ms of processor time passes.
    EXPECT_LT(cpu_ms * 4, out.ms) << "processor " << cpu_ms << " ms of " << out.ms << " ms";
    std::printf("slow reader: %lu ms elapsed, %llu ms processor\n", (unsigned long)out.ms, cpu_ms);
    SmtpPeers::close(port);
}

// Covers two connection failures: a refused connection and a destination the socket layer rejects
// at once.
TEST_F(SmtpTest, RefusedAndUnreachableServers) {
    {
        auto o = make(refused_port(), Client::plain);
        Outcome out = run(o);
        ASSERT_TRUE(out.failed);
        // 10061 is the Winsock code for a refused connection, WSAECONNREFUSED.
        EXPECT_EQ(out.err, 10061);
        // The report names the server by its reverse-looked-up name. When that lookup returns an
        // empty string, it names the dotted address instead.
        const std::string host = kit::GETHOSTBYADDRESS("127.0.0.1");
        EXPECT_EQ(out.report,
                  "Stage: ST_INIT\r\nIP Address: 127.0.0.1\r\n\r\nCould not establish connection to " +
                      (host.empty() ? std::string("127.0.0.1") : host) + "\r\nWSA Error Code: 10061");
    }
    {
        // The socket layer refuses this one at once: no notification follows.
        auto o = make(25, Client::plain, "255.255.255.255");
        // The client targets port 25 on the broadcast address. The failure must be reported
        // without the peers being involved.
        Outcome out = run(o);
        ASSERT_TRUE(out.failed);
        // The rejection comes at once, so the failure arrives in well under a second.
        EXPECT_LT(out.ms, 1000u);
        EXPECT_NE(out.err, 0);
        EXPECT_EQ(out.report.rfind("Stage: ST_INIT\r\n", 0), 0u) << out.report;
    }
}

// Only name resolution is checked here. End is called straight after New, and the resolved
// cIPServer is read back.
TEST_F(SmtpTest, ServerNamesAndAddresses) {
    auto server = [](const std::string &name) {
        auto o = TSmtp::New(name, 25);
        o->End();
        return o->cIPServer;
    };
    // Names resolve to a dotted address. Leading blanks are dropped, and a name that cannot be
    // resolved, including the empty one, gives 0.0.0.0.
    EXPECT_EQ(server("localhost"), "127.0.0.1");
    EXPECT_EQ(server(" 127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(server(""), "0.0.0.0");
    // Begins with digits but is a name: looked up (an over-long label fails locally).
    EXPECT_EQ(server("123" + std::string(70, 'm') + ".example"), "0.0.0.0");
}

// An address carrying CR, LF, NUL or tab must make the client fail with a "control character"
// report. The server must see no connection at all.
TEST_F(SmtpTest, ControlBytesNeverReachACommand) {
    struct Row {
        std::vector<std::string> to;
        std::string from;
    } rows[] = {
        {{"to@x.test\r\nRCPT TO:<evil@x.test>"}, "from@x.test"},
        {{"to@x.test"}, "from@x.test>\r\nRSET"},
        {{std::string("to@x.test\0", 10)}, "from@x.test"},
        // line ends that CLEANEMAIL leaves at the end of the address
        {{"to@x.test\r\n"}, "from@x.test"},
        {{"To <to@x.test\r\n"}, "from@x.test"},
        {{"to@x.test"}, "x <from@x.test\r\n"},
        {{"to@x.test\t"}, "from@x.test"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.to[0] + " / " + r.from);
        int port = SmtpPeers::open("{}");
        auto o = make(port, Client::plain);
        // The given row's to list and from address are used, with no cc or bcc. The time limit is
        // 5000 ms.
        Outcome out = run(o, k_body, 5000, r.to, {}, {}, r.from);
        EXPECT_TRUE(out.failed);
        EXPECT_NE(out.report.find("control character"), std::string::npos) << out.report;
        // Waits 200 ms before reading the status, so a connection that came late would still be
        // counted.
        pump_for(200);
        // The check must come before any connection is made: the server's count stays at zero.
        EXPECT_NE(SmtpPeers::status(port).find("\"connections\": 0"), std::string::npos);
        SmtpPeers::close(port);
    }
    // The client name loses them.
    int port = SmtpPeers::open("{}");
    // Test mode is enough here, because only the first bytes of the record are compared.
    auto o = make(port, Client::test);
    o->cClient = "client\r\nRSET.test";
    Outcome out = run(o);
    EXPECT_TRUE(out.done) << out.report;
    // Covers "EHLO ", the 15-byte name with CR and LF dropped, CRLF, and then "MA". The next
    // command is MAIL, not an injected RSET line.
    EXPECT_EQ(SmtpPeers::record(port).substr(0, 24), "EHLO clientRSET.test\r\nMA");
    SmtpPeers::close(port);
}

// A computer name outside the host-name grammar ("BÜRO-PC" in code page 1252, as the mail side
// makes it) would give an 8-bit greeting that a checking server refuses: the address literal of
// the connection's own end goes out instead, in the greeting and the Message-Id alike.
TEST_F(SmtpTest, AClientNameOutsideTheGrammarGoesOutAsTheAddressLiteral) {
    // The byte 0xDC makes this name non-ASCII.
    const std::string name = "b\xdcro-pc.localdomain";
    auto literal_id = [](std::string m) {
        m.replace(m.find("@client.test>"), 13, "@[127.0.0.1]>");
        return m;
    };
    // True when every byte is below 128, so nothing 8-bit went out on the wire.
    auto ascii = [](const std::string &s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
    };
    struct Row {
        const char *name, *server;
        std::string wire;
    } rows[] = {
        {"EHLO", "{}",
         "EHLO [127.0.0.1]\r\n" + k_envelope + "DATA\r\n" + literal_id(k_wire_message) + ".\r\nQUIT\r\n"},
        {"HELO", R"({"greeting": "220 rec.test ready", "strict": true})",
         "HELO [127.0.0.1]\r\n" + k_envelope + "DATA\r\n" + literal_id(k_wire_message) + ".\r\nQUIT\r\n"},
    };
    // The log lives in the temp directory and is deleted before each row. The text read back holds
    // only that row's dialogue.
    const std::string log = temp_path("tovix_smtp_client.log");
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        int port = SmtpPeers::open(r.server);
        DeleteFileA(log.c_str());
        auto o = make(port, Client::plain);
        o->cClient = name;
        // Turns on socket logging into the given file; the expected log lines below depend on it.
        o->oSocket->lDebug = true;
        o->oSocket->cLogFile = log;
        Outcome out = run(o);
        EXPECT_TRUE(out.done) << out.report;
        pump_until([&] { return SmtpPeers::record(port).size() >= r.wire.size(); }, 3000);
        const std::string rec = SmtpPeers::record(port);
        EXPECT_EQ(rec, r.wire);
        EXPECT_TRUE(ascii(rec));
        std::string text;
        rt::read_whole_file(log, text);
        // The row name is EHLO or HELO, so this finds the greeting line of whichever verb the
        // server's greeting led to, sent with the address literal.
        EXPECT_NE(text.find(std::string(": 0\t--> ") + r.name + " [127.0.0.1] 'CRLF'\t\r\n"),
                  std::string::npos)
            << text;
        SmtpPeers::close(port);
    }
    DeleteFileA(log.c_str());
    // aiosmtpd refuses a command with a byte above 127 ("500 Error: strict ASCII mode").
    for (const char *peer : {R"({"esmtp": true})", R"({"esmtp": false})"}) {
        SCOPED_TRACE(peer);
        int port = SmtpPeers::aiosmtpd(peer);
        auto o = make(port, Client::plain);
        o->cClient = name;
        Outcome out = run(o);
        EXPECT_TRUE(out.done) << out.report;
        // The stored copy carries the address literal in its Message-Id.
        EXPECT_EQ(SmtpPeers::message(port, 0), literal_id(k_message));
        SmtpPeers::close(port);
    }
}

// Each reply is taken alone, however the reads cut the bytes: a 250 and an unsolicited 421 sent
// together are two replies, and the 421 answers the MAIL FROM that followed the 250; a reply
// near the bound with the next one in the same reads is no reply too long.
TEST_F(SmtpTest, OneReplyAtATimeWhateverTheReads) {
    // Builds two large multi-line replies. The "\\r\\n" escapes stay literal here and turn into
    // CRLF only once the server decodes its JSON configuration.
    std::string big250, big421;
    // Each pass adds 101 characters here and one 99-byte reply line after decoding. The loop stops
    // after 595 lines, at 60095 characters, before "250 ok".
    while (big250.size() < 60000)
        big250 += "250-" + std::string(93, 'y') + "\\r\\n";
    big250 += "250 ok";
    // The same scheme gives 100 lines of 421 continuation, 10100 characters before decoding,
    // ending with the final 421 line.
    while (big421.size() < 10000)
        big421 += "421-" + std::string(93, 'w') + "\\r\\n";
    big421 += "421 4.3.2 closing";
    struct Row {
        const char *name;
        std::string server;
        const char *text;
    } rows[] = {
        {"in one read", R"({"replies": {"EHLO": "250 first\r\n421 second"}})", "\r\n\r\n421 second\r\n"},
        {"a byte or three at a time", R"({"replies": {"EHLO": "250 first\r\n421 second"}, "split": true})",
         "\r\n\r\n421 second\r\n"},
        {"near the bound", R"({"replies": {"EHLO": ")" + big250 + "\\r\\n" + big421 + R"("}})",
         "421 4.3.2 closing\r\n"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        int port = SmtpPeers::open(r.server);
        ASSERT_NE(port, 0);
        auto o = make(port, Client::plain);
        Outcome out = run(o);
        EXPECT_TRUE(out.failed);
        // The 421 arrives with the EHLO reply, but the client treats it as the answer to the MAIL
        // FROM it sends next. The failure is therefore at ST_MAILFROM.
        EXPECT_EQ(out.report.rfind("Stage: ST_MAILFROM\r\n", 0), 0u) << out.report.substr(0, 300);
        // The first two rows expect a blank line followed by the 421 line. The third expects only
        // the final 421 line.
        EXPECT_NE(out.report.find(r.text), std::string::npos) << out.report.substr(0, 300);
        // Nothing of the 250 reply may leak into the report. The continuation lines of big421
        // contain no "250".
        EXPECT_EQ(out.report.find("250"), std::string::npos) << out.report.substr(0, 300);
        EXPECT_EQ(out.report.find("too long"), std::string::npos);
        // After the 421 the client sends QUIT and nothing else: no RCPT and no DATA.
        const std::string wire = "EHLO client.test\r\nMAIL FROM:<from@x.test>\r\nQUIT\r\n";
        pump_until([&] { return SmtpPeers::record(port).size() >= wire.size(); }, 3000);
        EXPECT_EQ(SmtpPeers::record(port), wire);
        EXPECT_NE(SmtpPeers::status(port).find("\"violation\": null"), std::string::npos);
        SmtpPeers::close(port);
    }
}

// Runs an authenticated dialogue against aiosmtpd with logging on. It checks that each command
// shows in the log and that the credentials are replaced by the placeholders.
TEST_F(SmtpTest, LogShowsCommandsAndPlaceholdersNeverTheSecret) {
    int port = SmtpPeers::aiosmtpd(
        R"({"esmtp": true, "auth": true, "user": "tovix-user", "password": "pa55:word!"})");
    const std::string log = temp_path("tovix_smtp.log");
    DeleteFileA(log.c_str());
    auto o = make(port, Client::auth);
    o->oSocket->lDebug = true;
    o->oSocket->cLogFile = log;
    Outcome out = run(o);
    EXPECT_TRUE(out.done) << out.report;
    std::string text;
    rt::read_whole_file(log, text);
    // The two credential lines appear as 'Username' and 'Password', and the final entry shows that
    // reads are logged too. Each string must be found somewhere in the file.
    for (const char *want :
         {": 0\t--- Connecting to 127.0.0.1 ---\t\r\n", ": 0\t--> EHLO client.test 'CRLF'\t\r\n",
          ": 0\t--> AUTH LOGIN 'CRLF'\t\r\n", ": 11\t--> 'Username' 'CRLF'\t\r\n",
          ": 12\t--> 'Password' 'CRLF'\t\r\n", ": 1\t--> RSET 'CRLF'\t\r\n",
          ": 1\t--> MAIL FROM:<from@x.test> 'CRLF'\t\r\n", ": 3\t--> RCPT TO:<to@x.test> 'CRLF'\t\r\n",
          ": 4\t--> RCPT TO:<cc@x.test> 'CRLF'\t\r\n", ": 5\t--> DATA 'CRLF'\t\r\n",
          ": 7\t--> QUIT 'CRLF'\t\r\n", "Read\tSocket handle:"})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    // Neither the raw nor the encoded user name or password may appear anywhere in the log.
    for (const std::string &secret :
         {std::string(k_password), b64(k_password), std::string(k_user), b64(k_user)})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    SmtpPeers::close(port);
}

// Once the server has answered the end of the data with 250, the message is its own: what
// goes wrong with QUIT is no failure and shows in the SMTP log only.
TEST_F(SmtpTest, TroubleWithQuitAfterTheMessageGoesToTheLogOnly) {
    // Each row pairs a server behaviour at QUIT with the log line it must produce.
    struct Row {
        const char *server, *line;
    } rows[] = {
        {R"({"stage": "QUIT", "action": "close"})",
         ": 7\t--- The server closed the connection before its reply to QUIT ---"},
        {R"({"stage": "QUIT", "action": "silent"})", ": 7\t--- No reply to QUIT within 1 seconds ---"},
        {R"({"replies": {"QUIT": "421 eh"}})",
         ": 7\t--- The reply to QUIT was not one of success: 421 eh ---"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.server);
        int port = SmtpPeers::open(r.server);
        const std::string log = temp_path("tovix_smtp_quit.log");
        DeleteFileA(log.c_str());
        auto o = make(port, Client::plain);
        o->oSocket->lDebug = true;
        o->oSocket->cLogFile = log;
        Outcome out = run(o);
        // Trouble at QUIT still counts as success, because the message was taken before QUIT.
        EXPECT_TRUE(out.done) << out.report;
        EXPECT_FALSE(out.failed);
        EXPECT_EQ(o->nStatus, smtp::ST_DONE);
        EXPECT_EQ(o->oSocket->nSocket, 0);
        std::string text;
        rt::read_whole_file(log, text);
        EXPECT_NE(text.find(r.line), std::string::npos) << text;
        // The server's status shows a stored message, which proves the end of the data was
        // accepted before the trouble at QUIT.
        EXPECT_NE(SmtpPeers::status(port).find("\"messages\": [{"), std::string::npos);
        SmtpPeers::close(port);
        DeleteFileA(log.c_str());
    }
}

// A server that refused a command hears QUIT before the connection ends, and its reply is
// waited for a short while; the report is the refusal's. A time-out or a close gets no QUIT,
// nor does a refused QUIT.
TEST_F(SmtpTest, ARefusalIsFollowedByQuit) {
    // Each row pairs a refusal, time-out or close with the report expected, the number of QUITs
    // the server must record, and a line the log must contain.
    struct Row {
        const char *name;
        const char *server;
        Client client;
        const char *stage, *text;
        // Zero for a time-out or a close, which get no QUIT. One otherwise, the refused QUIT of
        // test mode included.
        int quits;       // QUIT commands the server got
        const char *log; // in the SMTP log (the QUIT that follows a refusal is checked apart)
    } rows[] = {
        {"535 to the password", R"({"replies": {"PASS": "535 5.7.8 bad credentials"}})", Client::auth,
         "ST_PASS", "535 5.7.8 bad credentials", 1, "221 2.0.0 Bye"},
        {"550 to the second RCPT",
         R"({"stage": "RCPT", "nth": 2, "action": "reply", "text": "550 5.1.1 unknown"})", Client::plain,
         "ST_RCPTTO", "550 5.1.1 unknown", 1, "221 2.0.0 Bye"},
        {"554 to RCPT", R"({"stage": "RCPT", "action": "reply", "text": "554 5.7.1 relay denied"})",
         Client::plain, "ST_RCPTTO", "554 5.7.1 relay denied", 1, "221 2.0.0 Bye"},
        {"550 to RCPT in test mode", R"({"stage": "RCPT", "nth": 3, "action": "reply", "text": "550 no"})",
         Client::test, "ST_RCPTTO", "550 no", 1, "221 2.0.0 Bye"},
        {"552 to the end of the data", R"({"replies": {"END": "552 5.3.4 too big"}})", Client::plain,
         "ST_SENT", "552 5.3.4 too big", 1, "221 2.0.0 Bye"},
        {"554 greeting", R"({"greeting": "554 no service"})", Client::plain, "ST_INIT", "554 no service", 1,
         "221 2.0.0 Bye"},
        {"504 to AUTH", R"({"replies": {"AUTH": "504 unknown"}})", Client::auth, "ST_AUTH", "504 unknown", 1,
         "221 2.0.0 Bye"},
        {"silent to the QUIT", R"({"replies": {"MAIL": "550 no"}, "stage": "QUIT", "action": "silent"})",
         Client::plain, "ST_MAILFROM", "550 no", 1, ": 9\t--- No reply to QUIT within 1 seconds ---"},
        {"close at the QUIT", R"({"replies": {"MAIL": "550 no"}, "stage": "QUIT", "action": "close"})",
         Client::plain, "ST_MAILFROM", "550 no", 1,
         ": 9\t--- The server closed the connection before its reply to QUIT ---"},
        {"time-out", R"({"stage": "RCPT", "action": "silent"})", Client::plain, "ST_RCPTTO", "No reply", 0,
         ": 3\t--> RCPT TO:<to@x.test> 'CRLF'\t\r\n"},
        {"close", R"({"stage": "RCPT", "action": "close"})", Client::plain, "ST_RCPTTO",
         "closed the connection", 0, "Close\tSocket handle:"},
        {"421 to the QUIT of test mode", R"({"replies": {"QUIT": "421 eh"}})", Client::test, "ST_QUIT",
         "421 eh", 1, ": 7\t--> QUIT 'CRLF' (test only)\t\r\n"},
    };
    // Deleted before each row, so each search covers only that row's log.
    const std::string log = temp_path("tovix_smtp_refusal.log");
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        int port = SmtpPeers::open(r.server);
        DeleteFileA(log.c_str());
        auto o = make(port, r.client);
        o->oSocket->lDebug = true;
        o->oSocket->cLogFile = log;
        Outcome out = run(o);
        EXPECT_TRUE(out.failed);
        EXPECT_EQ(out.report.rfind(std::string("Stage: ") + r.stage + "\r\nIP Address: 127.0.0.1\r\n\r\n", 0),
                  0u)
            << out.report;
        EXPECT_NE(out.report.find(r.text), std::string::npos) << out.report;
        // The reply to the QUIT that follows a refusal must not reach the report.
        EXPECT_EQ(out.report.find("221"), std::string::npos) << out.report;
        EXPECT_EQ(o->nStatus, smtp::ST_ERROR);
        EXPECT_EQ(o->oSocket->nSocket, 0);
        const std::string rec = SmtpPeers::record(port);
        size_t quits = 0;
        // Searching again from at + 1 moves past the match just counted, so each "QUIT\r\n" is
        // counted once.
        for (size_t at = rec.find("QUIT\r\n"); at != std::string::npos; at = rec.find("QUIT\r\n", at + 1))
            ++quits;
        EXPECT_EQ(quits, size_t(r.quits)) << rec;
        if (r.quits) {
            // The QUIT must be the last thing the client sent.
            EXPECT_TRUE(rec.ends_with("QUIT\r\n")) << rec;
        }
        std::string text;
        rt::read_whole_file(log, text);
        // A test-mode QUIT is logged with "(test only)". A QUIT sent after a refusal in any other
        // stage has its own log line, checked here.
        if (r.quits && std::string(r.stage) != "ST_QUIT") {
            EXPECT_NE(text.find(": 9\t--> QUIT 'CRLF'\t\r\n"), std::string::npos) << text;
        }
        EXPECT_NE(text.find(r.log), std::string::npos) << text;
        EXPECT_NE(SmtpPeers::status(port).find("\"violation\": null"), std::string::npos);
        SmtpPeers::close(port);
    }
    DeleteFileA(log.c_str());
}

// Input that cannot be sent ends through the failure callback as any failure does, before
// anything reaches a server.
TEST_F(SmtpTest, InputThatCannotBeSentEndsAsAFailure) {
    // Each row gives the server text, the sender and the recipients, plus the reason the report
    // must end with.
    struct Row {
        std::string server, from;
        std::vector<std::string> to, cc, bcc;
        std::string text;
    } rows[] = {
        {"127.0.0.1", "  \t ", {"to@x.test"}, {}, {}, "No sender was specified\r\nMessage won't be sent\r\n"},
        {"127.0.0.1", "", {"to@x.test"}, {}, {}, "No sender was specified\r\nMessage won't be sent\r\n"},
        {"127.0.0.1", "from@x.test", {}, {}, {}, "No recipients were specified\r\nMessage won't be sent\r\n"},
        {"",
         "from@x.test",
         {"to@x.test"},
         {},
         {},
         "The IP address 0.0.0.0 could not be resolved\r\nMake sure you're connected to the internet and\r\n"
         "check the firewall settings if applicable\r\n"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        int port = SmtpPeers::open("{}");
        auto o = make(port, Client::plain, r.server);
        // The row's to, cc, bcc and from override run's defaults. The time limit is 3000 ms.
        Outcome out = run(o, k_body, 3000, r.to, r.cc, r.bcc, r.from);
        EXPECT_TRUE(out.failed);
        EXPECT_EQ(out.err, 0);
        EXPECT_EQ(out.report, "Stage: ST_INIT\r\nIP Address: " + o->cIPServer + "\r\n\r\n" + r.text);
        EXPECT_EQ(o->nStatus, smtp::ST_ERROR);
        EXPECT_EQ(o->oSocket->nSocket, 0);
        // The failure happens before any connection, so the server's count stays at zero.
        EXPECT_NE(SmtpPeers::status(port).find("\"connections\": 0"), std::string::npos);
        SmtpPeers::close(port);
    }
}

// A server that sends a line without end, or a reply without end, is cut off at the bound:
// the dialogue fails in the stage it was in, and holds no more than the bound.
TEST_F(SmtpTest, AReplyWithoutEndIsCutOff) {
    // Each row has a server that keeps sending without ending its reply, and the stage at which
    // the client must give up.
    struct Row {
        const char *name, *server, *stage;
    } rows[] = {
        {"a greeting line without end", R"({"stage": "CONNECT", "action": "endless", "text": "x"})",
         "ST_INIT"},
        {"continuation lines without end",
         R"({"stage": "RCPT", "action": "endless", "text": "250-more\r\n"})", "ST_RCPTTO"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        int port = SmtpPeers::open(r.server);
        ASSERT_NE(port, 0);
        auto o = make(port, Client::plain);
        Outcome out = run(o);
        EXPECT_TRUE(out.failed);
        EXPECT_EQ(out.report.rfind(std::string("Stage: ") + r.stage + "\r\n", 0), 0u) << out.report;
        EXPECT_NE(out.report.find("The server's reply is too long"), std::string::npos) << out.report;
        // The report stays under 200 bytes: the endless text is not copied into it.
        EXPECT_LT(out.report.size(), 200u);
        EXPECT_EQ(o->oSocket->nSocket, 0);
        // Nothing of the overlong reply is kept in cReceived after the cut.
        EXPECT_TRUE(o->cReceived.empty());
        SmtpPeers::close(port);
    }
}

// The address is read as decimal, as the check that took it for an address reads it: the
// dialogue reaches 127.0.0.10, not 127.0.0.8 as the octal reading would have it.
TEST_F(SmtpTest, LeadingZerosOfADottedAddressAreDecimal) {
    int port = SmtpPeers::open(R"({"host": "127.0.0.10"})");
    ASSERT_NE(port, 0);
    auto o = make(port, Client::test, "127.000.000.010");
    // cIPServer keeps the text as given, leading zeros included.
    EXPECT_EQ(o->cIPServer, "127.000.000.010");
    Outcome out = run(o);
    EXPECT_TRUE(out.done) << out.report;
    // Exactly one connection reaches this peer, which proves the client dialled the decimal
    // address.
    EXPECT_NE(SmtpPeers::status(port).find("\"connections\": 1"), std::string::npos);
    SmtpPeers::close(port);
}

// A step that hands the socket piece after piece is alive, however long it takes: here the
// encoding of each inline file alone outlasts the step's time-out, with no reply coming.
TEST_F(SmtpTest, EveryPieceHandedOverStartsTheStepsWaitAnew) {
    // Two files of about 20 MB each are written into a scratch directory and sent inline.
    ScratchDir docs{"sp"};
    std::vector<std::string> files;
    std::string text;
    // Each pass adds 73 bytes. The loop ends once the text reaches 20,000,000 bytes.
    while (text.size() < 20000000)
        text += std::string(70, 'q') + "=\r\n"; // quoted-printable, byte by byte
    for (int i = 0; i < 2; ++i)
        files.push_back(docs.file("f" + std::to_string(i) + ".txt", text));
    int port = SmtpPeers::open(R"({"record": false})");
    auto o = make(port, Client::plain);
    // Text files go inline rather than as attachments.
    o->lTxtAsAttach = false;
    // Far below the 1500 used elsewhere. Only the repeated restart of the wait, with each piece
    // handed over, keeps the step alive.
    o->nStepTimeOut = 60;
    small_send_buffer(*o->oSocket); // sends block, and the blocked send serves the queue
    // Uses its own Outcome instead of calling run, because run passes no files to SendMail.
    Outcome r;
    o->bDone = [&] { r.done = true; };
    o->bFailure = [&](smtp::TSocket *, int, const std::string &) {
        r.failed = true;
        r.report = o->cError;
    };
    const DWORD t0 = GetTickCount();
    o->SendMail("from@x.test", {"to@x.test"}, "Six files.", std::nullopt, files);
    // Waits up to 60000 ms for either callback.
    pump_until([&] { return r.done || r.failed; }, 60000);
    const DWORD ms = GetTickCount() - t0;
    EXPECT_TRUE(r.done) << r.report;
    // 300 ms is five times the nStepTimeOut value set above. A shorter run would not prove the
    // wait was restarted.
    EXPECT_GT(ms, 300u) << "the step was too short to outlast the time-out";
    SmtpPeers::close(port);
}

namespace {
// The timer procedure gets no user pointer, so the state it reads and the state it records go
// through these globals. -1 means the timer has not run.
int g_state_at_timer = -1;
smtp::TSmtp *g_timed = nullptr;
void CALLBACK note_state(HWND, UINT, UINT_PTR id, DWORD) {
    // Kills the timer on its first run, so the state is recorded once.
    KillTimer(nullptr, id);
    // Reads nStatus only while g_timed is set. The test clears g_timed before the client goes
    // away.
    g_state_at_timer = g_timed ? g_timed->nStatus : -1;
}
} // namespace

// While a long message goes out, window messages are still served: a timer set when the 354
// arrives runs before the message has gone.
TEST_F(SmtpTest, ALongMessageKeepsTheQueueServed) {
    int port = SmtpPeers::open(R"({"record": false})");
    auto o = make(port, Client::plain);
    g_timed = o.get();
    g_state_at_timer = -1;
    // Keeps the socket's original read handler, so the wrapper below can still hand every read on
    // to it.
    auto read = o->oSocket->bRead;
    // In ST_DATA, and only until the timer has run, each read sets a zero-delay thread timer. Its
    // later run shows whether the queue was served during the send.
    o->oSocket->bRead = [&, read](smtp::TSocket &s) {
        if (o->nStatus == smtp::ST_DATA && g_state_at_timer == -1)
            SetTimer(nullptr, 0, 0, note_state);
        read(s);
    };
    // An 8,000,000-byte body, with up to 30000 ms allowed.
    Outcome out = run(o, big_body(8000000), 30000);
    EXPECT_TRUE(out.done) << out.report;
    // The timer ran while the status was still ST_DATA, so window messages were dispatched before
    // the message had gone out.
    EXPECT_EQ(g_state_at_timer, smtp::ST_DATA);
    // Clearing the pointer means a timer firing later cannot read this test's client.
    g_timed = nullptr;
    SmtpPeers::close(port);
}
