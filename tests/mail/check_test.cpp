// The address checks over values: the repair of a typed address with its alert, the bare address,
// the host-name rule of the lookup, the lookup's command line and the reading of its output.
#include <gtest/gtest.h>

#include "boxes.hpp"
#include "mail/fwmail_check.hpp"
#include "rt/text.hpp"

namespace {

// typed is the input, result the expected text before padding, and alert whether exactly one Alert
// box must appear.
struct RepairCase {
    std::string typed, result;
    bool alert;
};

} // namespace

// Blanks inside or around the address are removed without an alert. A missing '@' or domain is
// completed, a local part over 64 characters is cut to 64, and the whole address is cut to 254,
// each with an alert. localhost alerts but is left unchanged. Every result is padded to 254.
TEST(CheckEmail, RepairsWarnsAndPadsTo254) {
    const std::string x70(70, 'x'), x64(64, 'x'), long_domain = "a@" + std::string(260, 'b') + ".com";
    const RepairCase cases[] = {
        {"john.doe@mail.example.com", "john.doe@mail.example.com", false},
        {"", "", false},
        {"     ", "", false},
        {" john. doe@mail. example.com ", "john.doe@mail.example.com", false},
        {"johndoe", "johndoe@example.com", true},
        {"john.doe", "john.doe@example", true},
        {"a @b@c", "a@b@c", true},
        {x70 + "@mail.example.com", x64 + "@mail.example.com", true},
        {x70, x64 + "@example.com", true},
        {"john@", "john@.com", true},
        {"john.doe@localhost", "john.doe@localhost", true},
        {long_domain, long_domain.substr(0, 254), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        std::string got;
        // The alert is a modal box on this thread, so it needs the second thread of
        // answering_boxes to close it; without that the call would never return.
        auto boxes = mailtest::answering_boxes([&] { got = CHECKEMAIL(c.typed); });
        EXPECT_EQ(got, rt::pad_right(c.result, 254));
        // This is ASSERT rather than EXPECT, so boxes[0] is never read when no box opened.
        ASSERT_EQ(boxes.size(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(boxes[0].title, "Alert");
            // The alert text ends with the repaired address, not the typed one.
            EXPECT_EQ(boxes[0].text, "Alert - Fix E-mail address: " + c.result);
        }
    }
}

// Unlike a run of spaces, which becomes empty, tab and line-end characters alone come back
// unchanged, padded, and raise no alert.
TEST(CheckEmail, TabsAndLineEndsAloneStayAsTheyCame) {
    std::string got;
    auto boxes = mailtest::answering_boxes([&] { got = CHECKEMAIL("\t\r\n"); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(got, rt::pad_right("\t\r\n", 254));
}

// The result is the trimmed text after the first '<' up to the next '>', or to the end when no '>'
// follows. A '>' before the '<' gives empty, and text without '<' is trimmed whole. Expected
// values are trimmed too before comparing.
TEST(CleanEmail, TakesWhatTheAngleBracketsHold) {
    const std::pair<std::string, std::string> cases[] = {
        {"John Doe <john@mail.example>", "john@mail.example"},
        {"  john@mail.example  ", "john@mail.example"},
        {"John <  john@mail.example  >", "john@mail.example"},
        {"John <john@mail.example", "john@mail.example"},
        {"a > b < c", ""},
        {"<a><b>", "a"},
        {"", ""},
        {"\t x \r\n", "x \r\n"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(CLEANEMAIL(in), rt::trim(out)) << in;
}

TEST(ProbeRules, OnlyRfc1123HostNamesAreLookedUp) {
    // l64 is one character over the 63-character label limit, and n253 followed by "b" is one over
    // the 253-character name limit.
    const std::string l63(63, 'a'), l64(64, 'a');
    // 253 characters: four labels of 63 and one of... (63+1)*3 + 61 = 253
    const std::string n253 = l63 + "." + l63 + "." + l63 + "." + std::string(61, 'b');
    // A single label without a dot is accepted, as are upper case, digits and inner hyphens.
    const char *good[] = {"example.com", "a", "A-1.b2.C3", "mx-1.mail.example"};
    for (const char *g : good)
        EXPECT_TRUE(fwmail::is_host_name(g)) << g;
    EXPECT_TRUE(fwmail::is_host_name(l63 + ".com"));
    EXPECT_TRUE(fwmail::is_host_name(n253));
    // The rejected names include empty labels, a leading or trailing dot or hyphen, over-long
    // labels or names, and every character outside ASCII letters, digits, hyphen and dot. This
    // covers blanks, shell and redirect signs, quotes, control characters, underscore, colon, a
    // non-ASCII byte and an embedded NUL.
    const std::string bad[] = {"",
                               ".",
                               "a..b",
                               "a.",
                               ".a",
                               "-a.com",
                               "a-.com",
                               l64 + ".com",
                               n253 + "b",
                               "a b",
                               "a&b",
                               "a|b",
                               "a<b",
                               "a>b",
                               "a^b",
                               "a%b",
                               "a\"b",
                               "a\rb",
                               "a\nb",
                               "a\tb",
                               "a_b",
                               "host:port",
                               "a;b",
                               "a(b)",
                               "a\xE9.com",
                               std::string("a\0b", 3),
                               "x.com & calc",
                               "\"x.com\"",
                               "x.com>out"};
    for (const auto &b : bad)
        EXPECT_FALSE(fwmail::is_host_name(b)) << b;
}

// The domain is everything after the first '@', so a second '@' stays in it. Text without '@' is
// returned whole.
TEST(ProbeRules, DomainIsWhatFollowsTheFirstAt) {
    EXPECT_EQ(fwmail::mail_domain("john@mail.example"), "mail.example");
    EXPECT_EQ(fwmail::mail_domain("a@b@c"), "b@c");
    EXPECT_EQ(fwmail::mail_domain("mail.example"), "mail.example");
}

// Only the first exchanger line counts, even though the second has the lower preference. The host
// runs up to the line's CRLF, with trailing blanks trimmed. Without a closing CRLF the answer is
// still "found", but the host is empty. The match is case-sensitive, yet "mail exchanger=" without
// blanks still matches, giving "exchanger=mx.mail.example".
TEST(ProbeRules, TheFirstMailExchangerLineNamesTheHost) {
    struct Case {
        std::string output;
        bool found;
        std::string host;
    } cases[] = {
        {"Server:  ns\r\nAddress:  127.0.0.1\r\n\r\nmail.example\tMX preference = 20, mail exchanger = "
         "mx1.mail.example\r\nmail.example\tMX preference = 5, mail exchanger = mx2.mail.example\r\n",
         true, "mx1.mail.example"},
        {"mail exchanger = 127.0.0.7   \r\n", true, "127.0.0.7"},
        {"mail exchanger = mx.mail.example", true, ""},
        {"mail exchanger=mx.mail.example\r\n", true, "exchanger=mx.mail.example"},
        {"*** ns can't find mail.example: Non-existent domain\r\n", false, ""},
        {"Mail Exchanger = mx.mail.example\r\n", false, ""},
        {"", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.output);
        // The "unset" value shows that a found result always overwrites host, even with an empty
        // string.
        std::string host = "unset";
        EXPECT_EQ(fwmail::find_mail_exchanger(c.output, host), c.found);
        if (c.found) {
            EXPECT_EQ(host, c.host);
        }
    }
}

// The program and output paths are quoted, but the domain is not. The percent sign in the output
// path is doubled, and the line ends in CRLF.
TEST(ProbeRules, TheLookupLineQuotesItsPathsAndKeepsPercentSigns) {
    EXPECT_EQ(fwmail::lookup_command("C:\\windows\\system32\\nslookup.exe", "mail.example",
                                     "C:\\Temp dir\\50%off\\ZN101010.tmp"),
              "\"C:\\windows\\system32\\nslookup.exe\" -timeout=2 -type=mx mail.example > "
              "\"C:\\Temp dir\\50%%off\\ZN101010.tmp\"\r\n");
}
