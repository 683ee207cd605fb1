// The texts and decisions of the network functions and the browser window, over values.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "rt/automation.hpp"
#include "rt/error.hpp"
#include "system/fwie.hpp"
#include "system/fwie_format.hpp"
#include "system/fwvarie_format.hpp"

// Each case lists adapter identifiers and the expected text. One identifier stands alone. Two or
// more are sorted as plain text, each followed by a semicolon, so "9F-FF-…" comes before "A0-00-…"
// and a duplicate stays. No identifiers give an empty text.
TEST(NetcardText, OneSeveralNone) {
    struct Case {
        std::vector<std::string> ids;
        std::string want;
    };
    const Case cases[] = {
        {{"02-FC-00-00-00-01"}, "02-FC-00-00-00-01"},
        {{"DE-7A-D7-50-73-2A", "02-FC-00-00-00-01"}, "02-FC-00-00-00-01;DE-7A-D7-50-73-2A;"},
        {{"76-A9-32-1B-43-CF", "DE-7A-D7-50-73-2A", "02-FC-00-00-00-01"},
         "02-FC-00-00-00-01;76-A9-32-1B-43-CF;DE-7A-D7-50-73-2A;"},
        {{"0A-00-00-00-00-00", "0A-00-00-00-00-00"}, "0A-00-00-00-00-00;0A-00-00-00-00-00;"},
        {{"A0-00-00-00-00-00", "9F-FF-FF-FF-FF-FF"}, "9F-FF-FF-FF-FF-FF;A0-00-00-00-00-00;"},
        {{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwvarie::netcard_text(c.ids), c.want) << c.want;
}

TEST(HostOf, TheHostNameAlone) {
    struct Case {
        const char *in, *want;
    };
    const Case cases[] = {
        {"localhost", "localhost"},
        {"localhost:25", "localhost"},
        {"user@localhost", "localhost"},
        {"a@b@mail.x:587", "mail.x"},
        {"127.0.0.1:8080", "127.0.0.1"},
        {"user@", ""},
        {":25", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwie::host_of(c.in), c.want) << c.in;
}

// Only the first four characters are checked, in any case, so "http" alone passes while a leading
// blank or a later "http" in a path fails. Encoding turns each blank into "%20", one for one, and
// leaves an existing "%20" as it is.
TEST(WebAddress, HttpInAnyCaseGetsItsBlanksEncoded) {
    EXPECT_TRUE(fwie::is_web_address("http://x"));
    EXPECT_TRUE(fwie::is_web_address("HTTP://x"));
    EXPECT_TRUE(fwie::is_web_address("HtTpS://x"));
    EXPECT_TRUE(fwie::is_web_address("http"));
    EXPECT_FALSE(fwie::is_web_address(" http://x"));
    EXPECT_FALSE(fwie::is_web_address("htt"));
    EXPECT_FALSE(fwie::is_web_address("C:\\http\\x"));
    EXPECT_EQ(fwie::web_address("http://x/a b  c"), "http://x/a%20b%20%20c");
    EXPECT_EQ(fwie::web_address("http://x/a%20b"), "http://x/a%20b");
}

// The tool path and the address are each put in double quotes, so the blank in the folder name and
// the "&" in the address stay inside one argument. The address check accepts shell signs and bytes
// above 127. It refuses a double quote, which would end the quoted argument and turn the rest into
// options, and it also refuses line breaks, tabs, NUL and the 0x7F byte.
TEST(Wget, CommandLineAndAddressCheck) {
    EXPECT_EQ(fwie::wget_command_line("C:\\Program Files\\Tovix\\wget.exe", "http://x/a?b=1&c=2"),
              "\"C:\\Program Files\\Tovix\\wget.exe\" -N \"http://x/a?b=1&c=2\" -o wget.out");
    EXPECT_TRUE(fwie::address_ok("http://x/a?b=1&c=2|3>4"));
    EXPECT_TRUE(fwie::address_ok("http://x/\xE4"));
    EXPECT_FALSE(fwie::address_ok("http://x/\" -O C:\\evil.exe \""));
    EXPECT_FALSE(fwie::address_ok("http://x/a\r\nb"));
    EXPECT_FALSE(fwie::address_ok("http://x/a\tb"));
    // The length 12 keeps the embedded NUL as part of the address instead of ending a C string
    // there.
    EXPECT_FALSE(fwie::address_ok(std::string("http://x/a\0b", 12)));
    EXPECT_FALSE(fwie::address_ok("http://x/\x7F"));
}

namespace {
// The command line split back as the system splits a C program's (shell32's splitter; the C
// runtime's follows the same rules).
std::vector<std::string> split_back(const std::string &cmd) {
    // An ANSI code page yields at most one UTF-16 unit per input byte, so cmd.size() units are
    // enough; the resize trims the buffer to the count actually converted.
    std::wstring w(cmd.size(), L'\0');
    w.resize(size_t(MultiByteToWideChar(CP_ACP, 0, cmd.data(), int(cmd.size()), w.data(), int(w.size()))));
    int n = 0;
    // CommandLineToArgvW treats backslashes as literal except before a double quote, where each
    // pair becomes one backslash and an odd one escapes the quote.
    LPWSTR *argv = CommandLineToArgvW(w.c_str(), &n);
    std::vector<std::string> out;
    for (int i = 0; argv && i < n; ++i) {
        char buf[1024];
        // With -1 as the length, the terminating NUL is converted too and counted in len, hence
        // len - 1 below. A result of 0, from a failed conversion or more than 1024 bytes, gives an
        // empty argument.
        int len = WideCharToMultiByte(CP_ACP, 0, argv[i], -1, buf, sizeof buf, nullptr, nullptr);
        out.emplace_back(buf, len > 0 ? size_t(len - 1) : 0);
    }
    LocalFree(argv);
    return out;
}
} // namespace

// Each address must first be accepted, then its command line must split back into exactly five
// arguments with the address unchanged. Trailing or repeated backslashes must be doubled before
// the closing quote to survive, and the empty address and a lone blank must still give one
// argument each. The second loop checks command_line_arg alone on quotes and backslashes before
// quotes, with "x" as a dummy program name in front, since the first argument is split by other
// rules.
TEST(Wget, EveryAcceptedAddressStaysOneArgument) {
    const std::string tool = "C:\\Program Files\\Tovix\\wget.exe";
    const char *const urls[] = {
        "http://x/a?b=1&c=2",
        "http://x/dir\\",
        "http://x/dir\\\\\\",
        "\\\\server\\share\\",
        "http://x/a b\\",
        "http://x/a\\b\\\\c",
        "http://x/\xE4\\",
        "",
        " ",
        "\\",
    };
    for (const char *url : urls) {
        ASSERT_TRUE(fwie::address_ok(url)) << url;
        EXPECT_EQ(split_back(fwie::wget_command_line(tool, url)),
                  (std::vector<std::string>{tool, "-N", url, "-o", "wget.out"}))
            << url;
    }
    // Quotes, which no accepted address holds, come back as well.
    for (const char *arg : {"a\"b", "a\\\"b", "\"", "a\\\\\"b\\"})
        EXPECT_EQ(split_back("x " + fwie::command_line_arg(arg)), (std::vector<std::string>{"x", arg}))
            << arg;
}

TEST(Wget, LocalNameOfAnAddressWithAQuestionMark) {
    struct Case {
        const char *url;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {"http://x/get.php?id=1", "get.php"},
        {"http://x/dir/get.php?a=b/c?d", "get.php"},
        {"get.php?id=1", "get.php"},
        {"http://x/file.zip", std::nullopt},
        {"http://x/?id=1", ""},
        {"http://x/..\\..\\evil?x", ""}, // a name, never a path
        {"http://x/c:evil?x", ""},
        {"http://x/*?x", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwie::renamed_local_name(c.url), c.want) << c.url;
}

// Only the text "Length:" in exactly this case counts, and only its first occurrence. Blanks and
// tabs after the colon are skipped, and digits are read up to the first other sign, so "1,234,567"
// gives 1 and "unspecified" gives 0. Values beyond the 64-bit range, however many digits, clamp to
// INT64_MAX, or to INT64_MIN with a minus sign.
TEST(Wget, LengthFromTheLog) {
    struct Case {
        const char *log;
        std::int64_t want;
    };
    const Case cases[] = {
        {"HTTP request sent, awaiting response... 200 OK\r\nLength: 1234 (1.2K) [application/zip]\r\n", 1234},
        {"Length: 1,234,567 (1.2M) [application/zip]", 1},
        {"Length: unspecified [text/html]", 0},
        {"Length:\t  42", 42},
        {"Length: 5000000000 (4.7G)", 5000000000},
        {"Length: 10\r\nLength: 20", 10},
        {"Length: 9223372036854775807", INT64_MAX},
        {"Length: 99999999999999999999", INT64_MAX},
        {"Length: -99999999999999999999", INT64_MIN},
        {"Length: 12345678901234567890123", INT64_MAX},
        {"length: 10", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwie::wget_length(c.log), c.want) << c.log;
    EXPECT_EQ(fwie::wget_length("Length: " + std::string(400, '9')), INT64_MAX);
}

TEST(BrowserHost, OnlyPlainHttpIsTestedUpToTheNextSlash) {
    struct Case {
        const char *url;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {"http://example.org/a/b", "example.org"},
        {"http://127.0.0.1:8080/", "127.0.0.1:8080"},
        {"http://example.org", ""}, // no "/" after the host
        {"http://", ""},
        {"HTTP://example.org/", std::nullopt},
        {"https://example.org/", std::nullopt},
        {"file:///c:/x.htm", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwie::tested_host(c.url), c.want) << c.url;
    EXPECT_EQ(fwie::unreachable_text("Connecting to", "h.x", "Check it"),
              "Connecting to http://h.x ...\r\n\r\nCheck it");
}

namespace {

// A browser control that completes after `ready_after` reads of its state, has a document from
// read `doc_after`, and may have no body or fail at one step; it counts the half-second steps.
struct FakePage {
    // Both limits are compared with the reads already made, so 0 lets the first read succeed and
    // 1000 is never reached in any case here.
    int ready_after = 1000, doc_after = 1000;
    bool body = true;
    // Stages 1, 2, 5 and 7 belong to the completion, document, body and HTML calls below; 0 fails
    // none.
    int fail_at = 0; // the stage whose call of the control fails
    int reads = 0, doc_reads = 0;
    std::vector<double> waits;

    // The call of the failing stage returns no value instead of its answer.
    template <class T> std::optional<T> answer(int stage, T value) const {
        if (fail_at == stage)
            return std::nullopt;
        return value;
    }
    fwie::PageSource source() {
        fwie::PageSource s;
        // The counter is raised before the comparison, so with ready_after 3 the fourth read is
        // the first to report completion.
        s.complete = [this] { return answer(1, ++reads > ready_after); };
        s.read_document = [this] { return answer(2, ++doc_reads > doc_after); };
        s.read_body = [this] { return answer(5, body); };
        s.html = [this] { return answer(7, std::string("<p>hi</p>")); };
        s.wait = [this](double secs) { waits.push_back(secs); };
        return s;
    }
    // Only waits of exactly 0.5 count as steps; the extra wait is recorded but left out here.
    int half_steps() const { return int(std::count(waits.begin(), waits.end(), 0.5)); }
};

} // namespace

// The half-second steps form one budget for completion and document together. A time-out of 5
// allows 10 steps, 1.2 seconds rounds up to 3, NaN allows none, and page(3, 2) ends after 6 steps.
// The stage reports where page_wait stopped: 8 once the HTML is read, 3 when the steps run out, 6
// without a body, or the stage whose call failed.
TEST(PageWait, StagesStepsAndResults) {
    struct Case {
        const char *name;
        FakePage page;
        double timeout;
        std::optional<double> extra;
        std::string result;
        int stage, steps;
    };
    auto page = [](int ready, int doc, bool body = true, int fail = 0) {
        FakePage p;
        p.ready_after = ready;
        p.doc_after = doc;
        p.body = body;
        p.fail_at = fail;
        return p;
    };
    Case cases[] = {
        {"never completes: 10 steps for 5 seconds", page(1000, 0), 5, std::nullopt, "", 3, 10},
        {"completes at once, document at once", page(0, 0), 5, std::nullopt, "<p>hi</p>", 8, 1},
        {"completes after 3 steps, document on the third read", page(3, 2), 5, std::nullopt, "<p>hi</p>", 8,
         6},
        {"the count goes on: no steps left for the document", page(10, 0), 5, std::nullopt, "", 3, 10},
        {"document never comes", page(2, 1000), 5, std::nullopt, "", 3, 10},
        {"no body", page(0, 0, false), 5, std::nullopt, "", 6, 1},
        {"a fractional limit rounds up", page(1000, 0), 1.2, std::nullopt, "", 3, 3},
        {"a time-out past every count", page(3, 2), 1e300, std::nullopt, "<p>hi</p>", 8, 6},
        {"a time-out that is no number gives no steps", page(0, 0), std::nan(""), std::nullopt, "", 3, 0},
        {"extra wait between the stages", page(0, 0), 2, 1.5, "<p>hi</p>", 8, 1},
        {"an extra wait of 0 is none", page(0, 0), 2, 0.0, "<p>hi</p>", 8, 1},
        {"error while loading", page(1000, 0, true, 1), 5, std::nullopt, "", 1, 0},
        {"error reading the document", page(0, 0, true, 2), 5, std::nullopt, "", 2, 0},
        {"error reading the body", page(0, 0, true, 5), 5, std::nullopt, "", 5, 1},
        {"error reading the HTML", page(0, 0, true, 7), 5, std::nullopt, "", 7, 1},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        fwie::PageSource src = c.page.source();
        int stage = 0;
        // Starting at -1, a call that never sets steps cannot match any expected count.
        long steps = -1;
        EXPECT_EQ(fwie::page_wait(src, c.timeout, c.extra, stage, steps), c.result);
        EXPECT_EQ(stage, c.stage);
        EXPECT_EQ(c.page.half_steps(), c.steps);
        EXPECT_EQ(steps, c.steps);
        // Besides the steps, only an extra wait that is not blank.
        std::vector<double> other;
        for (double w : c.page.waits)
            if (w != 0.5)
                other.push_back(w);
        // The extra wait appears once, and only when it is given, is not zero, and the run got
        // past stage 1.
        EXPECT_EQ(other, c.extra && *c.extra != 0 && stage >= 2 ? std::vector<double>{*c.extra}
                                                                : std::vector<double>{});
    }
}

// "high" holds every byte from 1 to 255, so only NUL ends the copy. The array must be
// one-dimensional with lower bound 0 and hold exactly the bytes before the first NUL.
TEST(StrToByteArray, BytesUpToTheFirstNul) {
    struct Case {
        std::string text, bytes;
    };
    std::string high;
    for (int i = 1; i < 256; ++i)
        high += char(i);
    const Case cases[] = {
        {"a=1&b=2", "a=1&b=2"}, {std::string("ab\0cd", 5), "ab"}, {std::string("\0x", 2), ""}, {"", ""},
        {high, high},
    };
    for (const Case &c : cases) {
        rt::Variant v = STRTOBYTEARRAY(c.text);
        ASSERT_EQ(v.type(), VT_ARRAY | VT_UI1);
        SAFEARRAY *sa = V_ARRAY(&v.raw());
        EXPECT_EQ(SafeArrayGetDim(sa), 1u);
        LONG lo = -1, hi = -2;
        SafeArrayGetLBound(sa, 1, &lo);
        SafeArrayGetUBound(sa, 1, &hi);
        EXPECT_EQ(lo, 0);
        ASSERT_EQ(size_t(hi - lo + 1), c.bytes.size());
        void *data = nullptr;
        SafeArrayAccessData(sa, &data);
        EXPECT_EQ(std::string(static_cast<char *>(data), c.bytes.size()), c.bytes);
        SafeArrayUnaccessData(sa);
    }
}

// Text of only blanks, tabs and line breaks counts as blank, as do an empty byte array and a
// variant holding blanks. A single NUL byte does not count as blank.
TEST(PostData, BlankFormDataIsNone) {
    EXPECT_TRUE(fwie::PostData().blank);
    EXPECT_TRUE(fwie::PostData(" \t\r\n").blank);
    EXPECT_FALSE(fwie::PostData(std::string("\0", 1)).blank);
    EXPECT_TRUE(fwie::PostData(STRTOBYTEARRAY("")).blank);
    EXPECT_FALSE(fwie::PostData(STRTOBYTEARRAY("a")).blank);
    EXPECT_TRUE(fwie::PostData(rt::Variant("  ")).blank);
    // Text keeps every byte, NUL included.
    rt::Variant v = fwie::PostData(std::string("a\0b", 3)).value;
    ASSERT_EQ(v.type(), VT_ARRAY | VT_UI1);
    LONG hi = 0;
    SafeArrayGetUBound(V_ARRAY(&v.raw()), 1, &hi);
    // Three bytes from lower bound 0 give an upper bound of 2.
    EXPECT_EQ(hi, 2);
}

// For a 1024 by 768 screen and a 300 by 150 popup, the start rectangle has its top on the screen's
// bottom edge and its left 305 pixels from the right edge, spanning 298 by 148. A label of height
// 50 is centred at (150 - 50) / 2 = 25. The caption is the text before the first CRLF; a lone LF
// does not end it.
TEST(TrayGeometry, StartRectLabelAndCaption) {
    fwvarie::TrayRect r = fwvarie::tray_start_rect(1024, 768, 300, 150);
    EXPECT_EQ(r.top, 768);
    EXPECT_EQ(r.left, 719);
    EXPECT_EQ(r.bottom, 916);
    EXPECT_EQ(r.right, 1017);
    fwvarie::TrayRect l = fwvarie::tray_label_rect(300, 150, 50);
    EXPECT_EQ(l.top, 25);
    EXPECT_EQ(l.left, 1);
    EXPECT_EQ(l.right - l.left, 148);
    EXPECT_EQ(l.bottom - l.top, 48);
    EXPECT_EQ(fwvarie::tray_caption("Title\r\nbody\r\nmore"), "Title");
    EXPECT_EQ(fwvarie::tray_caption("one line\nonly LF"), "one line\nonly LF");
    EXPECT_EQ(fwvarie::tray_caption(""), "");
}

TEST(TrayGeometry, TheSlideRisesTenPixelsATickAndRaisesAtTheTop) {
    struct Case {
        int height;
        int moves;               // ticks that move the popup
        int last_top;            // where the last move puts it, from the final top H - height
        std::vector<int> raised; // ticks that make it topmost
    };
    const Case cases[] = {
        {150, 15, 0, {15}},
        {155, 15, 5, {15, 16}}, // stops at 150 risen; the topmost step twice
        {100, 10, 0, {10}},
        {5, 0, 0, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        // With a screen height of 1000, the final top is 1000 - height and tick k puts the popup
        // at 1000 - 10k. For height 155 the rises stop after 15 ticks at 850, 5 below the final
        // top 845, and the topmost step comes on ticks 15 and 16. A height of 5 is less than one
        // rise, so nothing moves and tick 1 raises it.
        const int nTop = 1000 - c.height; // H = 1000
        int moves = 0, last = -1;
        std::vector<int> raised;
        for (int k = 1; k <= 40; ++k) {
            fwvarie::TrayTick t = fwvarie::tray_tick(k, nTop, c.height);
            if (t.move) {
                ++moves;
                EXPECT_EQ(t.top, 1000 - 10 * k);
                last = t.top;
            }
            if (t.raise)
                raised.push_back(k);
        }
        EXPECT_EQ(moves, c.moves);
        if (moves) {
            EXPECT_EQ(last - nTop, c.last_top);
        }
        EXPECT_EQ(raised, c.raised);
    }
}
