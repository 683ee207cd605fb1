// The dialogue's decisions over values: reply assembly and the step of each state.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "kit/sys/mime.hpp"
#include "smtp/tsmtp_dialogue.hpp"

using namespace smtp;

TEST(ReplyAssembly, LinesPiecesAndCompleteness) {
    struct Case {
        std::vector<std::string> reads;
        bool complete;
        std::vector<std::string> lines;
        std::string left;
    } cases[] = {
        {{"220 ok\r\n"}, true, {"220 ok"}, ""},
        {{"220-first\r\n"}, false, {"220-first"}, ""},
        {{"220-first\r\n220 ESMTP last\r\n"}, true, {"220-first", "220 ESMTP last"}, ""},
        {{"220-fir", "st\r\n220 ES", "MTP\r\n"}, true, {"220-first", "220 ESMTP"}, ""},
        {{"250 ok"}, false, {}, "250 ok"},
        {{"250 ok", "\r\n"}, true, {"250 ok"}, ""},
        {{"\r\n\n250 a\n"}, true, {"250 a"}, ""},             // empty lines and a lone LF
        {{"250 a\r354 b\r\n"}, true, {"250 a"}, "354 b\r\n"}, // a lone CR ends a line too
        {{"250-x\r\n250\r\n"}, true, {"250-x", "250"}, ""},   // the bare code ends a reply
        {{"25\r\n"}, false, {"25"}, ""},
        {{"abc\r\n"}, false, {"abc"}, ""},
        {{"250 ok\r\n221"}, true, {"250 ok"}, "221"},
    };
    for (const auto &c : cases) {
        std::string received;
        std::vector<std::string> reply;
        ReplyProgress progress;
        Assembled got = Assembled::partial;
        for (const auto &r : c.reads)
            got = assemble_reply(received, reply, progress, r);
        EXPECT_EQ(got, c.complete ? Assembled::complete : Assembled::partial) << c.reads[0];
        EXPECT_EQ(reply, c.lines) << c.reads[0];
        EXPECT_EQ(received, c.left) << c.reads[0];
        // What follows a complete reply is the next reply's, not yet read.
        if (c.complete) {
            EXPECT_EQ(progress.bytes, 0u) << c.reads[0];
            EXPECT_EQ(progress.scanned, 0u) << c.reads[0];
        }
    }
}

// A line, and a reply as a whole, end the dialogue once past their bounds, however the bytes
// come; what is kept never grows past the line's bound and one read.
TEST(ReplyAssembly, LinesAndRepliesAreBounded) {
    const std::string longest = "250 " + std::string(k_reply_line_max - 4, 'x');
    const std::string line_end_less(k_reply_line_max + 1, 'x');
    std::string continued; // continuation lines of 102 bytes with their line ends
    while (continued.size() + 102 <= k_reply_max)
        continued += "250-" + std::string(96, 'y') + "\r\n";
    // ... and a last line that brings the reply to its bound
    const std::string at_bound =
        continued + "250 " + std::string(k_reply_max - continued.size() - 6, 'z') + "\r\n";
    std::string empty_lines = continued;
    while (empty_lines.size() <= k_reply_max)
        empty_lines += "\r\n";
    struct Case {
        const char *name;
        std::string bytes;
        Assembled want;
    } cases[] = {
        {"longest line", longest + "\r\n", Assembled::complete},
        {"a line a byte longer", longest + "x\r\n", Assembled::too_long},
        {"no line end", line_end_less, Assembled::too_long},
        {"longest reply", at_bound, Assembled::complete},
        // The LF of the last line's CR LF is not counted, so the reads make no difference.
        {"the bound reached at the CR", at_bound.substr(0, at_bound.size() - 2) + "z\r\n",
         Assembled::complete},
        {"a reply past its bound", at_bound.substr(0, at_bound.size() - 2) + "zz\r\n", Assembled::too_long},
        {"empty lines count", empty_lines, Assembled::too_long},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string received;
        std::vector<std::string> reply;
        ReplyProgress progress;
        EXPECT_EQ(assemble_reply(received, reply, progress, c.bytes), c.want);
        received.clear(), reply.clear(), progress = {};
        Assembled got = Assembled::partial;
        size_t kept = 0;
        for (size_t i = 0; i < c.bytes.size() && got == Assembled::partial; ++i) {
            got = assemble_reply(received, reply, progress, std::string_view(c.bytes).substr(i, 1));
            kept = std::max(kept, received.size());
        }
        EXPECT_EQ(got, c.want);
        EXPECT_LE(kept, k_reply_line_max + 1);
    }
    // Replies one after another: each has the whole bound, in reads of their own or in one read
    // with the next reply, or a piece of it.
    std::string received;
    std::vector<std::string> reply;
    ReplyProgress progress;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(assemble_reply(received, reply, progress, at_bound), Assembled::complete);
        reply.clear();
    }
    const std::string next_piece = "250-" + std::string(3000, 'n') + "\r\n250-mo";
    for (size_t read : {size_t(1), size_t(8192), at_bound.size() * 3 + next_piece.size()}) {
        SCOPED_TRACE(read);
        const std::string stream = at_bound + at_bound + at_bound + next_piece;
        received.clear(), reply.clear(), progress = {};
        int complete = 0;
        for (size_t at = 0; at < stream.size(); at += read) {
            Assembled got =
                assemble_reply(received, reply, progress, std::string_view(stream).substr(at, read));
            while (got == Assembled::complete) {
                ++complete;
                EXPECT_EQ(reply.size(), continued.size() / 102 + 1);
                reply.clear();
                got = assemble_reply(received, reply, progress, {});
            }
            ASSERT_EQ(got, Assembled::partial);
        }
        EXPECT_EQ(complete, 3);
        EXPECT_EQ(reply, std::vector<std::string>{"250-" + std::string(3000, 'n')});
        EXPECT_EQ(received, "250-mo");
        EXPECT_EQ(progress.bytes, next_piece.size());
    }
}

// Two replies in one read are two replies, as they are when every byte comes alone: an
// unsolicited 421 after a 250 is the next step's, not the 250's last line.
TEST(ReplyAssembly, EachReplyAloneWhateverTheReads) {
    using Replies = std::vector<std::vector<std::string>>;
    struct Case {
        std::string bytes;
        Replies replies;
        std::string left;
    } cases[] = {
        {"250 first\r\n421 second\r\n", {{"250 first"}, {"421 second"}}, ""},
        {"220-a\r\n220 b ESMTP\r\n250-x\n250 y\r\n", {{"220-a", "220 b ESMTP"}, {"250-x", "250 y"}}, ""},
        {"250 a\r354 b\r\n", {{"250 a"}, {"354 b"}}, ""},
        {"\r\n250 a\r\n\r\n\n250 b\r\n", {{"250 a"}, {"250 b"}}, ""},
        {"250\r\n221 bye", {{"250"}}, "221 bye"},
        {"250 queued\r\n221-bye\r\n", {{"250 queued"}}, ""},
    };
    for (const auto &c : cases) {
        for (size_t read : {size_t(1), size_t(2), size_t(3), size_t(7), c.bytes.size()}) {
            SCOPED_TRACE(c.bytes + " in reads of " + std::to_string(read));
            std::string received;
            std::vector<std::string> reply;
            ReplyProgress progress;
            Replies got;
            for (size_t at = 0; at < c.bytes.size(); at += read) {
                Assembled a =
                    assemble_reply(received, reply, progress, std::string_view(c.bytes).substr(at, read));
                while (a == Assembled::complete) {
                    got.push_back(reply);
                    reply.clear();
                    a = assemble_reply(received, reply, progress, {});
                }
                EXPECT_EQ(a, Assembled::partial);
            }
            EXPECT_EQ(got, c.replies);
            EXPECT_EQ(received, c.left);
        }
    }
}

TEST(Addresses, CleanControlAndDottedForms) {
    EXPECT_EQ(CLEANEMAIL("Ann Lee <ann@x.test>"), "ann@x.test");
    EXPECT_EQ(CLEANEMAIL("  ann@x.test "), "ann@x.test");
    EXPECT_EQ(CLEANEMAIL("Ann <ann@x.test"), "ann@x.test");
    EXPECT_EQ(CLEANEMAIL("a > b <c"), "");
    EXPECT_TRUE(has_control("a@b\r\nRSET"));
    EXPECT_TRUE(has_control(std::string("a\0b", 3)));
    EXPECT_FALSE(has_control("Ann <ann@x.test>"));
    EXPECT_TRUE(address_refused("Ann\r\nBcc: x <ann@x.test>"));
    EXPECT_TRUE(address_refused("ann@x.test\r\nRSET"));
    // What CLEANEMAIL leaves at the end of the address would reach the command.
    for (const char *bad : {" ann@x.test\r\n", "x <a@b\r\n", "ann@x.test\t", "Ann <ann@x.test\n"})
        EXPECT_TRUE(address_refused(bad)) << bad;
    for (const char *fine :
         {" ann@x.test  ", "\r\n ann@x.test", "  Ann <ann@x.test>  ", "Ann <ann@x.test>\r\n", "x <a@b  "})
        EXPECT_FALSE(address_refused(fine)) << fine;
    EXPECT_EQ(clean_client("host\r\nRSET\t"), "hostRSET");
    for (const char *yes : {"127.0.0.1", "0.0.0.0", "255.255.255.255", "10.1.2.3"})
        EXPECT_TRUE(is_dotted_ipv4(yes)) << yes;
    for (const char *no : {"123mail.example", "127.1", "1.2.3.4.5", "256.1.1.1", "1.2.3.", "", "1..2.3",
                           "0x7f.0.0.1", "1.2.3.4 ", "1234.1.1.1"})
        EXPECT_FALSE(is_dotted_ipv4(no)) << no;
    // Leading zeros are decimal, as the check reads them: "010" is ten.
    struct Value {
        const char *text;
        std::uint32_t value;
    } values[] = {{"127.0.0.1", 0x7F000001u},
                  {"010.0.0.1", 0x0A000001u},
                  {"127.000.000.010", 0x7F00000Au},
                  {"255.255.255.255", 0xFFFFFFFFu},
                  {"0.0.0.0", 0u},
                  {"001.002.003.004", 0x01020304u}};
    for (const auto &v : values) {
        std::uint32_t got = 1;
        EXPECT_TRUE(dotted_ipv4_value(v.text, got)) << v.text;
        EXPECT_EQ(got, v.value) << v.text;
    }
    std::uint32_t untouched = 7;
    EXPECT_FALSE(dotted_ipv4_value("0x7f.0.0.1", untouched));
    EXPECT_EQ(untouched, 7u);
}

// The name of the greeting and the Message-Id: kept when the grammar takes it, else the address
// literal of the connection's own address, else (no address) the placeholder.
TEST(GreetingName, KeptOrReplacedByTheAddressLiteral) {
    const std::string label63(63, 'a'), label64(64, 'a');
    std::string name255 = label63 + "." + label63 + "." + label63 + "." + std::string(63, 'b'); // 255
    struct Row {
        std::string name;
        bool valid;
    } rows[] = {
        {"client.test", true},
        {"tovix.localdomain", true},
        {"B\xdcRO-PC", false},
        {"b\xdcro-pc.localdomain", false},
        {"b\xfcro-pc.localdomain", false},
        {"b_ro-pc.localdomain", false}, // Wine's NetBIOS form of such a name
        {"Host-1.Example", true},
        {"localhost", true},
        {"123", true},
        {"3com.example", true},
        {"x", true},
        {"a-b-c.d-e", true},
        {"-host.test", false},
        {"host-.test", false},
        {"host.-x", false},
        {"host..test", false},
        {".host", false},
        {"host.", false},
        {"", false},
        {"my pc.test", false},
        {"host\t", false},
        {"caf\xe9", false},
        {label63 + ".test", true},
        {label64 + ".test", false},
        {name255, true},
        {name255 + "b", false},
        {"[127.0.0.1]", true},
        {"[10.20.30.40]", true},
        {"[010.0.0.1]", true},
        {"[256.0.0.1]", false},
        {"[127.0.0.1", false},
        {"127.0.0.1]", false},
        {"[]", false},
        {"[IPv6:::1]", true},
        {"[ipv6:2001:db8::7]", true},
        {"[IPv6:2001:db8::192.0.2.1]", true},
        {"[IPv6:1]", false},
        {"[IPv6:g::1]", false},
        {"[host.test]", false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(is_greeting_name(r.name), r.valid);
        EXPECT_EQ(greeting_name(r.name, "192.0.2.7", "tovix.localdomain"), r.valid ? r.name : "[192.0.2.7]");
    }
    // Without an address of its own the connection has none to offer: the placeholder stands in.
    for (const char *none : {"", "0.0.0.0", "not an address", "1.2.3"})
        EXPECT_EQ(greeting_name("b\xdcro-pc.localdomain", none, "tovix.localdomain"), "tovix.localdomain")
            << none;
    EXPECT_EQ(greeting_name("client.test", "", "tovix.localdomain"), "client.test");
}

TEST(Base64, KnownValues) {
    EXPECT_EQ(kit::CMIMEENC(""), "");
    EXPECT_EQ(kit::CMIMEENC("f"), "Zg==");
    EXPECT_EQ(kit::CMIMEENC("fo"), "Zm8=");
    EXPECT_EQ(kit::CMIMEENC("foo"), "Zm9v");
    EXPECT_EQ(kit::CMIMEENC("foobar"), "Zm9vYmFy");
    EXPECT_EQ(kit::CMIMEENC("\xff\xfe"), "//4=");
}

namespace {
struct Env {
    std::vector<std::string> to{"A <a@x.test>"}, cc{"b@x.test"}, bcc{"c@x.test"};
    std::optional<std::string> client = "me.test";
    std::string from = "Me <me@x.test>";
    Dialogue d;
    Env(int state) {
        d.nStatus = state;
        d.cClient = &client;
        d.cFrom = &from;
        d.aTo = &to;
        d.aCC = &cc;
        d.aBCC = &bcc;
        d.nTo = d.nCC = d.nBCC = 1;
    }
};
std::string lines(const Step &s) {
    std::string out;
    for (const auto &c : s.send)
        out += (c.kind == Command::user       ? "<user>"
                : c.kind == Command::password ? "<password>"
                                              : c.line) +
               "|";
    return out;
}
} // namespace

// Each row: state and flags before, the reply, then what goes out, the next state, the outcome.
TEST(DialogueStep, Table) {
    struct Row {
        int state;
        bool auth, creds, test;
        std::vector<std::string> reply;
        std::string sent;
        int next;
        Step::Outcome outcome;
    } rows[] = {
        {ST_INIT, false, false, false, {"220 mx ESMTP"}, "EHLO me.test|", ST_CONNECTED, Step::go_on},
        {ST_INIT, false, false, false, {"220 mx ready"}, "HELO me.test|", ST_CONNECTED, Step::go_on},
        {ST_INIT,
         false,
         false,
         false,
         {"220-mx", "220 ESMTP here"},
         "EHLO me.test|",
         ST_CONNECTED,
         Step::go_on},
        {ST_INIT, false, false, false, {"554 go away"}, "", ST_INIT, Step::fail},
        // AUTH LOGIN waits for the reply to EHLO
        {ST_INIT, true, true, false, {"220 mx ESMTP"}, "EHLO me.test|", ST_AUTH0, Step::go_on},
        {ST_AUTH0, true, true, false, {"250-mx", "250 AUTH LOGIN"}, "AUTH LOGIN|", ST_AUTH, Step::go_on},
        {ST_AUTH0, true, true, false, {"334 VXNlcm5hbWU6"}, "", ST_AUTH0, Step::fail},
        {ST_AUTH0, true, true, false, {"500 no"}, "", ST_AUTH0, Step::fail},
        {ST_AUTH, true, true, false, {"334 VXNlcm5hbWU6"}, "<user>|", ST_USER, Step::go_on},
        {ST_AUTH, true, true, false, {"504 no"}, "", ST_AUTH, Step::fail},
        {ST_USER, true, true, false, {"334 UGFzc3dvcmQ6"}, "<password>|", ST_PASS, Step::go_on},
        {ST_USER, true, true, false, {"535 no"}, "", ST_USER, Step::fail},
        {ST_PASS, true, true, false, {"235 ok"}, "RSET|", ST_CONNECTED, Step::go_on},
        {ST_PASS, true, true, false, {"535 bad"}, "", ST_PASS, Step::fail},
        // authentication asked for without credentials: the reply to EHLO ends it in ST_INIT
        {ST_INIT, true, false, false, {"220 mx ESMTP"}, "EHLO me.test|", ST_INIT, Step::go_on},
        {ST_CONNECTED, false, false, false, {"250 ok"}, "MAIL FROM:<me@x.test>|", ST_MAILFROM, Step::go_on},
        {ST_CONNECTED, false, false, false, {"401 again"}, "EHLO me.test|", ST_RESET, Step::go_on},
        {ST_CONNECTED, false, false, false, {"400 no"}, "", ST_CONNECTED, Step::fail},
        {ST_RESET, false, false, false, {"250 ok"}, "MAIL FROM:<me@x.test>|", ST_MAILFROM, Step::go_on},
        {ST_RESET, false, false, false, {"501 no"}, "", ST_RESET, Step::fail},
        {ST_MAILFROM, false, false, false, {"251 ok"}, "RCPT TO:<a@x.test>|", ST_RCPTTO, Step::go_on},
        {ST_MAILFROM, false, false, false, {"550 no"}, "", ST_MAILFROM, Step::fail},
        {ST_DATA, false, false, false, {"354 go"}, "", ST_DATA, Step::content},
        {ST_DATA, false, false, false, {"554 no"}, "", ST_DATA, Step::fail},
        {ST_SENT, false, false, false, {"250 queued"}, "QUIT|", ST_QUIT, Step::go_on},
        {ST_SENT, false, false, false, {"250 queued", "221 bye"}, "QUIT|", ST_QUIT, Step::go_on},
        {ST_SENT, false, false, false, {"452 full"}, "", ST_SENT, Step::fail},
        {ST_QUIT, false, false, false, {"221 bye"}, "", ST_DONE, Step::done},
        {ST_QUIT, false, false, false, {"502 eh"}, "", ST_DONE, Step::done},
        {ST_QUIT, false, false, false, {"421 eh"}, "", ST_QUIT, Step::fail},
        {ST_DONE, false, false, false, {"250 late"}, "", ST_DONE, Step::go_on},
    };
    for (const auto &r : rows) {
        Env e(r.state);
        e.d.lDoAuth = r.auth;
        e.d.have_credentials = r.creds;
        e.d.lTest = r.test;
        Step s = decide(e.d, r.reply);
        const std::string what = std::string(state_name(r.state)) + " " + r.reply.back();
        EXPECT_EQ(lines(s), r.sent) << what;
        EXPECT_EQ(s.outcome, r.outcome) << what;
        if (r.outcome != Step::fail) {
            EXPECT_EQ(e.d.nStatus, r.next) << what;
        }
    }
}

// Each row: phase and state before, the reply, then what goes out, the state, phase and outcome
// after it, whether a 221 has been heard, and the note for the SMTP log. A failing reply leaves
// the phase to the caller, who knows whether the connection can still take a QUIT.
TEST(DialogueStep, Phases) {
    const Phase talking = Phase::talking, sending = Phase::sending, quit_ok = Phase::quitting_after_success,
                quit_failed = Phase::quitting_after_failure, finished = Phase::finished;
    const Step::Outcome go_on = Step::go_on, fail = Step::fail, done = Step::done;
    struct Row {
        Phase phase;
        int state;
        bool test;
        std::vector<std::string> reply;
        std::string sent;
        int next;
        Phase next_phase;
        Step::Outcome outcome;
        bool bye;
        std::string note = "";
    } rows[] = {
        {talking, ST_RCPTTO, false, {"250 ok"}, "DATA|", ST_DATA, talking, go_on, false},
        {talking, ST_DATA, false, {"354 go"}, "", ST_DATA, sending, Step::content, false},
        {talking, ST_DATA, false, {"554 no"}, "", ST_DATA, talking, fail, false},
        // a reply while the message goes out is the DATA step's
        {sending, ST_DATA, false, {"552 too big"}, "", ST_DATA, sending, fail, false},
        {talking, ST_SENT, false, {"250 queued"}, "QUIT|", ST_QUIT, quit_ok, go_on, false},
        {talking, ST_SENT, false, {"250-queued", "221 bye"}, "QUIT|", ST_QUIT, quit_ok, go_on, true},
        {talking, ST_SENT, false, {"554 rejected"}, "", ST_SENT, talking, fail, false},
        // after the message, every reply to QUIT ends the dialogue well
        {quit_ok, ST_QUIT, false, {"221 bye"}, "", ST_DONE, finished, done, false},
        {quit_ok, ST_QUIT, false, {"502 eh"}, "", ST_DONE, finished, done, false},
        {quit_ok, ST_QUIT, false, {"550 eh"}, "", ST_DONE, finished, done, false},
        {quit_ok,
         ST_QUIT,
         false,
         {"421-eh", "421 later"},
         "",
         ST_DONE,
         finished,
         done,
         false,
         "--- The reply to QUIT was not one of success: 421-eh 421 later ---"},
        // test mode's QUIT: no message went, its reply decides
        {talking, ST_RCPTTO, true, {"250 ok"}, "QUIT|", ST_QUIT, talking, go_on, false},
        {talking, ST_QUIT, true, {"221 bye"}, "", ST_DONE, finished, done, true},
        {talking, ST_QUIT, true, {"421 eh"}, "", ST_QUIT, talking, fail, false},
        // the wait for a failure's QUIT and the end read nothing
        {quit_failed, ST_ERROR, false, {"221 bye"}, "", ST_ERROR, quit_failed, go_on, false},
        {quit_failed, ST_ERROR, false, {"354 go"}, "", ST_ERROR, quit_failed, go_on, false},
        {finished, ST_DONE, false, {"250 late"}, "", ST_DONE, finished, go_on, false},
        {finished, ST_ERROR, false, {"354 go"}, "", ST_ERROR, finished, go_on, false},
    };
    for (const auto &r : rows) {
        Env e(r.state);
        e.d.phase = r.phase;
        e.d.lTest = r.test;
        e.d.nTo = e.d.nCC = e.d.nBCC = 2; // every recipient has been named
        Step s = decide(e.d, r.reply);
        const std::string what =
            std::string(state_name(r.state)) + " " + std::to_string(int(r.phase)) + " " + r.reply.back();
        EXPECT_EQ(lines(s), r.sent) << what;
        EXPECT_EQ(s.outcome, r.outcome) << what;
        EXPECT_EQ(e.d.nStatus, r.next) << what;
        EXPECT_EQ(e.d.phase, r.next_phase) << what;
        EXPECT_EQ(e.d.bye_heard, r.bye) << what;
        EXPECT_EQ(s.note, r.note) << what;
    }
}

TEST(DialogueStep, RecipientsInOrderThenDataOrQuit) {
    for (bool test : {false, true}) {
        Env e(ST_CONNECTED);
        e.d.lTest = test;
        std::string out = lines(decide(e.d, {"250 ok"}));
        for (int i = 0; i < 4; ++i)
            out += lines(decide(e.d, {"250 ok"}));
        EXPECT_EQ(out, std::string("MAIL FROM:<me@x.test>|RCPT TO:<a@x.test>|RCPT TO:<b@x.test>|"
                                   "RCPT TO:<c@x.test>|") +
                           (test ? "QUIT|" : "DATA|"));
        EXPECT_EQ(e.d.nStatus, test ? ST_QUIT : ST_DATA);
    }
    // With no To recipient the first RCPT names the copy recipient.
    Env e(ST_MAILFROM);
    e.to.clear();
    EXPECT_EQ(lines(decide(e.d, {"250 ok"})), "RCPT TO:<b@x.test>|");
    // Counters before the first entry start from it.
    for (int before : {0, -1, INT_MIN}) {
        for (int state : {ST_MAILFROM, ST_RCPTTO}) {
            Env z(state);
            z.d.nTo = before, z.d.nCC = before, z.d.nBCC = before;
            std::string out = lines(decide(z.d, {"250 ok"}));
            for (int i = 0; i < 3; ++i)
                out += lines(decide(z.d, {"250 ok"}));
            EXPECT_EQ(out, "RCPT TO:<a@x.test>|RCPT TO:<b@x.test>|RCPT TO:<c@x.test>|DATA|") << before;
        }
    }
}

TEST(DialogueStep, LogTextsCarryNoSecretAndTheirStates) {
    Env e(ST_AUTH);
    Step s = decide(e.d, {"334 VXNlcm5hbWU6"});
    ASSERT_EQ(s.send.size(), 1u);
    EXPECT_EQ(s.send[0].log, "--> 'Username' 'CRLF'");
    EXPECT_EQ(s.send[0].log_state, 11);
    s = decide(e.d, {"334 UGFzc3dvcmQ6"});
    EXPECT_EQ(s.send[0].log, "--> 'Password' 'CRLF'");
    EXPECT_EQ(s.send[0].log_state, 12);
    Env t(ST_RCPTTO);
    t.d.lTest = true;
    t.d.nTo = 2, t.d.nCC = 2, t.d.nBCC = 2;
    s = decide(t.d, {"250 ok"});
    EXPECT_EQ(s.send[0].log, "--> QUIT 'CRLF' (test only)");
    EXPECT_EQ(s.send[0].log_state, 7);
}
