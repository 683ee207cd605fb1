#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/sys/files.hpp"
#include "kit/sys/strings.hpp"
#include "rt/file.hpp"
#include "rt/number.hpp"

namespace {

// A byte source over a text that hands out at most `step` bytes per read and counts them.
struct TextSource {
    std::string text;
    size_t step, pos = 0, given = 0;
    size_t operator()(char *buf, size_t n) {
        size_t k = std::min({n, step, text.size() - pos});
        text.copy(buf, k, pos);
        pos += k;
        given += k;
        return k;
    }
};

std::vector<std::string> all_lines(const std::string &text, size_t step, size_t chunk) {
    TextSource src{text, step};
    rt::LineReader r([&src](char *b, size_t n) { return src(b, n); }, 1000, chunk);
    std::vector<std::string> out;
    std::string line;
    while (r.next(&line) == rt::LineReader::line)
        out.push_back(line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(r.next(&line), rt::LineReader::end); // and so on after the end
    EXPECT_EQ(line, "");
    return out;
}

} // namespace

TEST(LineReader, OnlyCrLfEndsALine) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\rb\nc\r\nd", {"a\rb\nc", "d"}},
        {"a\r", {"a\r"}},
        {"\r\r\n", {"\r"}},
        {"\n\r", {"\n\r"}},
        {"a\r\r\nb\n\r\n", {"a\r", "b\n"}},
        {std::string("x\0y\r\n\0", 6), {std::string("x\0y", 3), std::string(1, '\0')}},
    };
    // Chunks of one, two and three bytes put every CR at a chunk's end somewhere.
    for (const auto &c : cases)
        for (size_t chunk : {1u, 2u, 3u, 16384u}) {
            EXPECT_EQ(all_lines(c.text, chunk, chunk), c.lines) << chunk;
            EXPECT_EQ(all_lines(c.text, 1, chunk), c.lines) << chunk; // a source that gives less
        }
}

TEST(LineReader, StopsAtALineTooLong) {
    for (size_t chunk : {1u, 4u, 16384u}) {
        TextSource src{"abcd\r\nab\r\nabcde\r\nx\r\n", 1000};
        rt::LineReader r([&src](char *b, size_t n) { return src(b, n); }, 4, chunk);
        std::string line;
        EXPECT_EQ(r.next(&line), rt::LineReader::line);
        EXPECT_EQ(line, "abcd");
        EXPECT_EQ(r.next(nullptr), rt::LineReader::line);
        EXPECT_EQ(r.next(&line), rt::LineReader::too_long);
        EXPECT_EQ(line, "");
        EXPECT_EQ(r.next(&line), rt::LineReader::end);
    }
    // A CR at the very end belongs to the line and counts.
    TextSource src{"abc\r", 1000};
    rt::LineReader r([&src](char *b, size_t n) { return src(b, n); }, 3);
    std::string line;
    EXPECT_EQ(r.next(&line), rt::LineReader::too_long);
}

TEST(LineReader, ReadsNoFurtherThanAKeptLineNeeds) {
    // An endless line kept: reading stops after the limit.
    size_t given = 0;
    auto endless = [&given](char *b, size_t n) {
        std::fill(b, b + n, 'x');
        given += n;
        return n;
    };
    rt::LineReader r(endless, 100000, 4096);
    std::string line;
    EXPECT_EQ(r.next(&line), rt::LineReader::too_long);
    EXPECT_LE(given, 100000u + 4096u);
    EXPECT_EQ(r.next(&line), rt::LineReader::end);
    EXPECT_LE(given, 100000u + 4096u);
}

TEST(LineReader, LinesPassedOverMayHaveAnyLength) {
    // Lines far longer than the limit, with lone CRs and LFs inside and CRs at chunk ends.
    std::string longer(300000, 'x');
    for (size_t i = 0; i < longer.size(); i += 4093)
        longer[i] = i % 2 ? '\r' : '\n';
    for (size_t chunk : {1u, 7u, 4096u}) {
        TextSource src{longer + "\r\n" + longer + "\r\r\nkept\r\n" + longer, 100000};
        rt::LineReader r([&src](char *b, size_t n) { return src(b, n); }, 10, chunk);
        std::string line;
        EXPECT_EQ(r.next(nullptr), rt::LineReader::line);
        EXPECT_EQ(r.next(nullptr), rt::LineReader::line);
        EXPECT_EQ(r.next(&line), rt::LineReader::line);
        EXPECT_EQ(line, "kept");
        EXPECT_EQ(r.next(nullptr), rt::LineReader::line);
        EXPECT_EQ(r.next(&line), rt::LineReader::end);
    }
}

TEST(InFile, MissingFileReadsNothing) {
    rt::InFile f("no\\such\\folder\\messages.dat");
    EXPECT_FALSE(f.is_open());
    char b[4];
    EXPECT_EQ(f.read(b, sizeof b), 0u);
}

TEST(Val, Conversion) {
    struct Case {
        const char *text;
        double value;
    };
    const Case cases[] = {
        {"   294", 294},      {"     0", 0}, {"******", 0}, {"", 0},   {"6.2, Build 9200", 6.2},
        {"10.0.19045", 10.0}, {" 12a", 12},  {".5", 0.5},   {"-5", -5}, {"  1 2", 1},
        {"007", 7},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(rt::val(c.text), c.value) << c.text;
}

TEST(KitNames, FileNameWithoutExtensionAndCapitalFirst) {
    struct Case {
        const char *path, *noext, *cap;
    };
    const Case cases[] = {
        {"C:\\Tools\\TOVIX.EXE", "TOVIX", "Tovix"},
        {"tovix.exe", "TOVIX", "Tovix"},
        {"my.tool.exe", "MY", "My"},
        {"C:\\a.b\\ Two Words .exe ", "TWO WORDS", "Two words"},
        {"D:prog.exe", "PROG", "Prog"},
        {"C:\\dir\\", "", ""},
        {"C:\\dir\\.hidden", "", ""},
        {"\xE9t\xE9.exe", "\xE9T\xE9", "\xE9t\xE9"}, // only ASCII letters change case
        {"", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kit::CFILENOEXT(c.path), c.noext) << c.path;
        EXPECT_EQ(kit::STRCAPFIRST(kit::CFILENOEXT(c.path)), c.cap) << c.path;
    }
    EXPECT_EQ(kit::STRCAPFIRST("hELLO wORLD"), "Hello world");
    EXPECT_EQ(kit::STRCAPFIRST("1ABC"), "1abc");
}
