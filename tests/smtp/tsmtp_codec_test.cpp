// Quoted-printable and SMTP transparency, whole and fed in pieces.
#include <gtest/gtest.h>

#include "smtp/tsmtp_codec.hpp"

using namespace smtp;
using namespace smtp::mime;

namespace {
template <class T> std::string run(const std::string &in, size_t piece = 0, T t = T()) {
    std::string out;
    if (piece == 0) {
        t.feed(in, out);
    } else {
        for (size_t i = 0; i < in.size(); i += piece)
            t.feed(std::string_view(in).substr(i, piece), out);
    }
    t.finish(out);
    return out;
}
} // namespace

TEST(QuotedPrintable, Rows) {
    struct Case {
        std::string in, want;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"a=b", "a=3Db"},
        {"caf\xE9 \xFF\x01", "caf=E9 =FF=01"},
        {"line one\r\nline two\r\n", "line one\r\nline two\r\n"},
        {"trailing \r\nx", "trailing=20\r\nx"},
        {"tab\t\r\n", "tab=09\r\n"},
        {"end ", "end=20"},
        {"a \tb", "a \tb"},
        {"lone\rcr", "lone=0Dcr"},
        {"lone\nlf", "lone=0Alf"},
        {"cr at end\r", "cr at end=0D"},
        {"blank cr \rx", "blank cr =0Dx"},
        {"\r\r\n", "=0D\r\n"},
        {".dot\r\n.", ".dot\r\n."}, // dots are the transparency's business
        {std::string(75, 'a'), std::string(75, 'a')},
        {std::string(76, 'a'), std::string(75, 'a') + "=\r\na"},
        {std::string(74, 'a') + "=", std::string(74, 'a') + "=\r\n=3D"},
        {std::string(73, 'a') + "\xE9", std::string(73, 'a') + "=\r\n=E9"},
        {std::string(72, 'a') + "\xE9", std::string(72, 'a') + "=E9"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run<QpEncoder>(c.in), c.want) << c.in;
        EXPECT_EQ(run<QpEncoder>(c.in, 1), c.want) << "byte by byte: " << c.in;
    }
}

// Every line within 76 characters, no blank before a line end, only CR LF pairs, and decoding
// gives back every byte value.
TEST(QuotedPrintable, EncodedFormIsSoundAndDecodesBack) {
    std::string in;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 256; ++c)
            in += char(c);
    in += "  \r\n\t\r\n" + std::string(200, 'x') + " \r\n";
    const std::string out = run<QpEncoder>(in, 7);
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find("\r\n", start);
        if (end == std::string::npos)
            end = out.size();
        std::string line = out.substr(start, end - start);
        EXPECT_LE(line.size(), 76u) << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        if (!line.empty()) {
            EXPECT_TRUE(line.back() != ' ' && line.back() != '\t') << line;
        }
        start = end + 2;
    }
    std::string back;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '=' && out.compare(i + 1, 2, "\r\n") == 0) {
            i += 2;
        } else if (out[i] == '=') {
            back += char(std::stoi(out.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            back += out[i];
        }
    }
    EXPECT_EQ(back, in);
}

// For a text whose lines go out as they stand: a lone CR or LF is a line break like CR LF.
TEST(QuotedPrintable, LoneLineEndsAsBreaks) {
    struct Case {
        std::string in, want;
    };
    const Case cases[] = {
        {"lone\rcr", "lone\r\ncr"},
        {"lone\nlf", "lone\r\nlf"},
        {"\n\r", "\r\n\r\n"},
        {"\r\r\n", "\r\n\r\n"},
        {"blank \nx", "blank=20\r\nx"},
        {"tab\t\r", "tab=09\r\n"},
        {"caf\xe9\r\n", "caf=E9\r\n"},
        {"end\r", "end\r\n"},
        {std::string(80, 'a') + "\n" + std::string(3, 'b'), std::string(75, 'a') + "=\r\naaaaa\r\nbbb"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run<QpEncoder>(c.in, 0, QpEncoder(true)), c.want) << c.in;
        EXPECT_EQ(run<QpEncoder>(c.in, 1, QpEncoder(true)), c.want) << "byte by byte: " << c.in;
    }
}

TEST(SevenBitText, Rows) {
    struct Case {
        std::string in;
        bool seven_bit;
    };
    const Case cases[] = {
        {"", true},
        {"plain\r\ntext\ttab\x01\x7f", true},
        {std::string(998, 'a'), true},
        {std::string(999, 'a'), false},
        {std::string(998, 'a') + "\r\n" + std::string(998, 'b') + "\n" + std::string(998, 'c') + "\r" + "d",
         true},
        {std::string(500, 'a') + "\r\n" + std::string(999, 'b') + "\r\n", false},
        {"caf\xe9", false},
        {"\x80", false},
        {"\xff", false},
        {std::string("nul\0inside", 10), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(is_7bit_text(c.in), c.seven_bit) << c.in.substr(0, 40);
        SevenBitScan scan; // fed in pieces, a line counts across them
        for (size_t i = 0; i < c.in.size(); i += 7)
            scan.feed(std::string_view(c.in).substr(i, 7));
        EXPECT_EQ(scan.seven_bit(), c.seven_bit) << c.in.substr(0, 40);
    }
}

// No output line begins with the text kept out (a part's delimiter), whether the line begins
// after a line end or after a soft break; a line that only begins like it goes out as it is.
TEST(QuotedPrintable, NoLineBeginsWithTheTextKeptOut) {
    const std::string d = "--------------050000060800070301070609"; // "--" and the boundary
    const std::string e = "=2D-------------050000060800070301070609";
    struct Case {
        std::string in, want;
    };
    const Case cases[] = {
        {d, e},
        {d + "--", e + "--"},
        {"text\r\n" + d + "\r\nmore", "text\r\n" + e + "\r\nmore"},
        {"x" + d, "x" + d},                                   // not at a line's start
        {" " + d, " " + d},                                   // nor behind a blank
        {d.substr(0, 20) + "\r\n", d.substr(0, 20) + "\r\n"}, // only its beginning
        {d.substr(0, 20) + " \r\n", d.substr(0, 20) + "=20\r\n"},
        {d.substr(0, 37) + "1", d.substr(0, 37) + "1"},
        {d.substr(0, 37), d.substr(0, 37)},
        {"-" + d, "-" + d},
        {"--\r\n-- \r\n", "--\r\n--=20\r\n"},
        // the delimiter where a soft break begins a line
        {std::string(75, 'a') + d, std::string(75, 'a') + "=\r\n" + e},
        {std::string(74, 'a') + d, std::string(74, 'a') + "-=\r\n" + d.substr(1)},
        {std::string(75, 'a') + d.substr(0, 10) + "=",
         std::string(75, 'a') + "=\r\n" + d.substr(0, 10) + "=3D"},
    };
    for (const auto &c : cases) {
        for (bool lone : {false, true}) {
            EXPECT_EQ(run<QpEncoder>(c.in, 0, QpEncoder(lone, d)), c.want) << c.in;
            EXPECT_EQ(run<QpEncoder>(c.in, 1, QpEncoder(lone, d)), c.want) << "byte by byte: " << c.in;
            EXPECT_EQ(run<QpEncoder>(c.in, 5, QpEncoder(lone, d)), c.want) << "in pieces: " << c.in;
        }
    }
    // Without a text to keep out, the delimiter stands as it is.
    EXPECT_EQ(run<QpEncoder>("a\r\n" + d), "a\r\n" + d);
    // A lone line end begins a line as well.
    EXPECT_EQ(run<QpEncoder>("a\n" + d, 0, QpEncoder(true, d)), "a\r\n" + e);
}

TEST(SevenBitText, ALineThatBeginsWithTheTextKeptOut) {
    const std::string d = "--------------050000060800070301070609";
    struct Case {
        std::string in;
        bool seven_bit;
    };
    const Case cases[] = {
        {d, false},
        {"text\r\n" + d + "--\r\n", false},
        {"text\n" + d, false},
        {"text\r" + d, false},
        {"x" + d, true},
        {" " + d, true},
        {d.substr(0, 37) + "\r\n" + d.substr(1), true},
        {"-" + d, true},
        {"--\r\n", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(is_7bit_text(c.in, d), c.seven_bit) << c.in;
        EXPECT_TRUE(is_7bit_text(c.in)) << c.in; // nothing kept out: 7-bit text
        SevenBitScan scan(d);
        for (size_t i = 0; i < c.in.size(); i += 3)
            scan.feed(std::string_view(c.in).substr(i, 3));
        EXPECT_EQ(scan.seven_bit(), c.seven_bit) << c.in;
    }
}

TEST(Transparency, Rows) {
    struct Case {
        std::string in, want;
    };
    const Case cases[] = {
        {".first\r\n", "..first\r\n"},
        {"a\r\n.\r\nb", "a\r\n..\r\nb"},
        {".", ".."},
        {"a.b\r\n..c", "a.b\r\n...c"},
        {"x\ry", "x\r\ny"},
        {"x\ny", "x\r\ny"},
        {"\r\r\n", "\r\n\r\n"},
        {"\n\r", "\r\n\r\n"},
        {"a\r.b", "a\r\n..b"},
        {"a\n.b", "a\r\n..b"},
        {"end\r", "end\r\n"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run<DotStuffer>(c.in), c.want) << c.in;
        EXPECT_EQ(run<DotStuffer>(c.in, 1), c.want) << "byte by byte: " << c.in;
    }
}

// Against the rule read byte by byte: texts of line ends, dots and letters, whole and cut into
// pieces of every size.
TEST(Transparency, SameAsTheRuleByteByByte) {
    auto rule = [](const std::string &in) {
        std::string out;
        bool bol = true;
        for (size_t i = 0; i < in.size(); ++i) {
            const char c = in[i];
            if (c == '\r' || c == '\n') {
                out += "\r\n";
                if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                    ++i;
                bol = true;
                continue;
            }
            if (bol && c == '.')
                out += '.';
            out += c;
            bol = false;
        }
        return out;
    };
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    const char alphabet[] = {'.', '\r', '\n', 'a', 'b'};
    for (int round = 0; round < 400; ++round) {
        std::string in;
        const size_t len = next() % 60;
        for (size_t i = 0; i < len; ++i)
            in += alphabet[next() % 5];
        const std::string want = rule(in);
        for (size_t piece : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(7)})
            EXPECT_EQ(run<DotStuffer>(in, piece), want) << piece << " " << testing::PrintToString(in);
    }
}

// A CR at the end of one piece and the LF at the start of the next are one pair; a line start
// carries over too.
TEST(Transparency, StateSpansPieces) {
    DotStuffer d;
    std::string out;
    d.feed("a\r", out);
    EXPECT_EQ(out, "a");
    EXPECT_FALSE(d.at_line_start());
    d.feed("\n", out);
    EXPECT_TRUE(d.at_line_start());
    d.feed(".b\r", out);
    d.feed("x", out);
    d.finish(out);
    EXPECT_EQ(out, "a\r\n..b\r\nx");
}
