/*
 * Covers the helpers under the program: LineReader splitting a byte stream into CRLF-ended lines
 * under a length limit, InFile on a missing file, val and leading_number reading numbers from
 * text, to_integer clamping, kit's file-name and capitalisation helpers, wide-to-ANSI text and
 * short paths, read_grown's buffer growth and Handle release. Most tests run a table of cases in a
 * loop and stream the case into the failure message. TextSource and all_lines control the read
 * sizes given to LineReader, so a CR falls at every possible chunk boundary.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/sys/files.hpp"
#include "kit/sys/strings.hpp"
#include "rt/file.hpp"
#include "rt/grown.hpp"
#include "rt/number.hpp"
#include "rt/wide.hpp"

namespace {

// A byte source over a text that hands out at most `step` bytes per read and counts them.
struct TextSource {
    // text is the whole input, step caps each read, pos is the read position and given counts the
    // bytes handed out.
    std::string text;
    size_t step, pos = 0, given = 0;
    size_t operator()(char *buf, size_t n) {
        // The smallest of request, step and remainder; once pos reaches the end this is 0, which
        // is how the source says it is done. For example, "abc" with step 2 gives reads of 2, 1
        // and then 0 bytes.
        size_t k = std::min({n, step, text.size() - pos});
        text.copy(buf, k, pos);
        pos += k;
        given += k;
        return k;
    }
};

// The limit of 1000 keeps every test line short enough; step sets the source's read size and chunk
// the reader's buffer.
std::vector<std::string> all_lines(const std::string &text, size_t step, size_t chunk) {
    TextSource src{text, step};
    rt::LineReader r([&src](char *b, size_t n) { return src(b, n); }, 1000, chunk);
    std::vector<std::string> out;
    std::string line;
    // The loop stops at the first result that is not a line, which for these inputs must be end.
    while (r.next(&line) == rt::LineReader::line)
        out.push_back(line);
    // After end, the out string has been cleared rather than left holding the last line.
    EXPECT_EQ(line, "");
    EXPECT_EQ(r.next(&line), rt::LineReader::end); // and so on after the end
    EXPECT_EQ(line, "");
    return out;
}

} // namespace

// Only the CR LF pair ends a line: lone CRs and LFs and NUL bytes stay in the text, a final line
// without an ending is still returned, and a trailing CRLF adds no empty line, so "a\r\n" gives
// just "a".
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
            // With step equal to chunk, each read fills the reader's whole buffer.
            EXPECT_EQ(all_lines(c.text, chunk, chunk), c.lines) << chunk;
            EXPECT_EQ(all_lines(c.text, 1, chunk), c.lines) << chunk; // a source that gives less
        }
}

// With a limit of 4, "abcd" passes at exactly the limit and "abcde" reports too_long with the line
// cleared; after that the reader ends instead of going on to "x".
TEST(LineReader, StopsAtALineTooLong) {
    for (size_t chunk : {1u, 4u, 16384u}) {
        TextSource src{"abcd\r\nab\r\nabcde\r\nx\r\n", 1000};
        rt::LineReader r([&src](char *b, size_t n) { return src(b, n); }, 4, chunk);
        std::string line;
        EXPECT_EQ(r.next(&line), rt::LineReader::line);
        EXPECT_EQ(line, "abcd");
        // A null target skips the line "ab" without storing it, and still reports line.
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

// The source fills every request, so only the reader's own limit can stop it.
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
    // The bytes taken may exceed the limit by at most one chunk.
    EXPECT_LE(given, 100000u + 4096u);
    EXPECT_EQ(r.next(&line), rt::LineReader::end);
    // The end that follows too_long must read nothing more.
    EXPECT_LE(given, 100000u + 4096u);
}

// Lines passed over with a null target are not held to the limit of 10; only the kept line "kept"
// is measured.
TEST(LineReader, LinesPassedOverMayHaveAnyLength) {
    // Lines far longer than the limit, with lone CRs and LFs inside and CRs at chunk ends.
    std::string longer(300000, 'x');
    // Marks 4093 apart alternate by parity, with '\n' at 0, '\r' at 4093 and '\n' at 8186, so no
    // CR LF pair ever forms inside the long line.
    for (size_t i = 0; i < longer.size(); i += 4093)
        longer[i] = i % 2 ? '\r' : '\n';
    for (size_t chunk : {1u, 7u, 4096u}) {
        // The second long line ends in CR CR LF, so its text ends with a lone CR.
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

// A missing file is not open, and reading it gives 0 bytes instead of failing.
TEST(InFile, MissingFileReadsNothing) {
    rt::InFile f("no\\such\\folder\\messages.dat");
    EXPECT_FALSE(f.is_open());
    char b[4];
    EXPECT_EQ(f.read(b, sizeof b), 0u);
}

// val skips leading spaces and reads up to the first character that cannot continue the number:
// "10.0.19045" stops at the second point and "  1 2" at the space, while "******" and "" give 0.
TEST(Val, Conversion) {
    struct Case {
        const char *text;
        double value;
    };
    const Case cases[] = {
        {"   294", 294},      {"     0", 0}, {"******", 0}, {"", 0},    {"6.2, Build 9200", 6.2},
        {"10.0.19045", 10.0}, {" 12a", 12},  {".5", 0.5},   {"-5", -5}, {"  1 2", 1},
        {"007", 7},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(rt::val(c.text), c.value) << c.text;
}

// The result is the correctly rounded double however many digits there are: 9007199254740993 is
// 2^53+1, halfway between 2^53 and 2^53+2, so it goes to the even 2^53, but any nonzero digit
// after it tips it up.
TEST(Val, NearestDoubleWhateverTheNumberOfDigits) {
    // 309 nines exceed DBL_MAX, while 308 round to 1e308; 400 zeros after the point put tiny below
    // the smallest subnormal double.
    const std::string nines(309, '9'), tiny = "0." + std::string(400, '0') + "1";
    const std::pair<std::string, double> cases[] = {
        {"25.000000000000000000001", 25.0},
        {"24.999999999999999999999", 25.0},
        {"0.1", 0.1},
        {"9007199254740993", 9007199254740992.0}, // halfway: to the even neighbour
        {"9007199254740993.000000000000000000001", 9007199254740994.0},
        {"0.3000000000000000166533453693773481063544750213623046874", 0.3}, // just below halfway
        {"0.3000000000000000166533453693773481063544750213623046876", 0.30000000000000004},
        {nines.substr(1), 1e308},
        {nines, DBL_MAX}, // past the largest double
        {std::string("-").append(nines).append(".5"), -DBL_MAX},
        {std::string("1").append(5000, '0'), DBL_MAX},
        {tiny, 0.0}, // below the smallest
        {std::string("-").append(tiny), 0.0},
    };
    for (const auto &[text, value] : cases) {
        const double v = rt::val(text);
        EXPECT_EQ(v, value) << text.substr(0, 40);
        // Comparing sign bits makes the negative tiny value come out as +0.0, not -0.0.
        EXPECT_EQ(std::signbit(v), std::signbit(value)) << text.substr(0, 40);
    }
    // The decimal point is "." whatever the locale's is.
    ASSERT_NE(std::setlocale(LC_ALL, "German_Germany.1252"), nullptr);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const double in_locale[] = {rt::val("6.2"), rt::val("25.000000000000000000001"), rt::val("6,2")};
    // The locale is put back before any expectation is checked, so a failed check cannot leave
    // later tests in German.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(in_locale[0], 6.2);
    EXPECT_EQ(in_locale[1], 25.0);
    // Under a comma locale "6,2" still stops at the comma and gives 6.
    EXPECT_EQ(in_locale[2], 6.0);
}

// leading_number returns the accepted prefix without its leading spaces and tabs: an optional sign
// and digits with at most one point; an exponent is not taken, so "1e5" gives "1", a sign or point
// with no digit gives empty, and CR is not skipped as a space.
TEST(Val, PrefixAsTheRuleAcceptsIt) {
    const std::pair<const char *, const char *> cases[] = {
        {"  \t-12.50x", "-12.50"},
        {"+7", "+7"},
        {"5.", "5."},
        {".5.6", ".5"},
        {"1e5", "1"},
        {"-", ""},
        {".", ""},
        {"\r5", ""},
        {"", ""},
        {"abc", ""},
    };
    for (const auto &[text, number] : cases)
        EXPECT_EQ(rt::leading_number(text), number) << text;
}

// Truncates toward zero and then clamps to the target type's range, and NaN gives 0; so
// 2147483647.9 truncates to INT_MAX while 2147483648.0 clamps to it.
TEST(ToInteger, CutTowardZeroAndHeldInRange) {
    const double inf = HUGE_VAL, nan = std::nan("");
    const std::pair<double, int> ints[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {nan, 0},
        {1e300, INT_MAX},
        {-1e300, INT_MIN},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {2147483647.9, INT_MAX},
        {2147483648.0, INT_MAX},
        {-2147483648.9, INT_MIN},
        {-2147483649.0, INT_MIN},
    };
    for (const auto &[v, want] : ints)
        EXPECT_EQ(rt::to_integer<int>(v), want) << v;
    const std::pair<double, std::int64_t> wide[] = {
        {9223372036854775807.0, INT64_MAX}, // the double is 2 to the 63rd
        {9223372036854774784.0, 9223372036854774784},
        {-9223372036854775808.0, INT64_MIN},
        {-1e19, INT64_MIN},
    };
    for (const auto &[v, want] : wide)
        EXPECT_EQ(rt::to_integer<std::int64_t>(v), want) << v;
    const std::pair<double, std::uint32_t> unsigned_ones[] = {
        {-1.0, 0u}, {-0.5, 0u}, {4294967295.5, 4294967295u}, {4294967296.0, 4294967295u}, {nan, 0u}};
    for (const auto &[v, want] : unsigned_ones)
        EXPECT_EQ(rt::to_integer<std::uint32_t>(v), want) << v;
    // Integer inputs are clamped the same way: LLONG_MIN gives INT_MIN and -1 as unsigned gives 0.
    EXPECT_EQ(rt::to_integer<int>(LLONG_MIN), INT_MIN);
    EXPECT_EQ(rt::to_integer<int>(5000000000LL), INT_MAX);
    EXPECT_EQ(rt::to_integer<int>(-7LL), -7);
    EXPECT_EQ(rt::to_integer<unsigned>(-1), 0u);
}

// CFILENOEXT takes the name after the last backslash or drive colon, cuts it at its first point,
// trims spaces and upper-cases it, so a name that starts with a point gives empty; STRCAPFIRST
// upper-cases the first character and lower-cases the rest.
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
    // A first character that is not a letter stays as it is, while the rest are still lowered.
    EXPECT_EQ(kit::STRCAPFIRST("1ABC"), "1abc");
}

// Text goes out in the code page (1252 here) exactly or as "?": never a look-alike.
TEST(Wide, AnsiFormIsExactOrAQuestionMark) {
    struct Case {
        const wchar_t *text;
        const char *ansi;
        bool exact;
    };
    const Case cases[] = {
        {L"plain", "plain", true},
        {L"caf\u00e9 \u20ac", "caf\xe9 \x80", true},
        {L"\u221e", "?", false},                      // best fit: "8"
        {L"Micha\u0142", "Micha?", false},            // best fit: "Michal"
        {L"\uFF4C\uFF49\uFF53\uFF54", "????", false}, // best fit: "list"
        {L"a\uFF3Cb", "a?b", false},                  // best fit: "a\b"
        {L"\u0414\u043e\u043c", "???", false},
        {L"", "", true},
    };
    for (const auto &c : cases) {
        // out is preset so the test shows that exact_ansi always writes it, even when it returns
        // false.
        std::string out = "unset";
        EXPECT_EQ(rt::exact_ansi(c.text, out), c.exact) << c.ansi;
        EXPECT_EQ(out, c.ansi);
        // ansi_of must give the same text that exact_ansi wrote.
        EXPECT_EQ(rt::ansi_of(c.text), c.ansi);
    }
}

// A path the code page cannot spell reaches the A functions by its short form.
TEST(Wide, PathOutsideTheCodePageGoesByItsShortForm) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    // The folder name holds characters outside 1252, and the process id keeps runs from sharing
    // it.
    const std::wstring folder =
        std::wstring(tmp) + L"tvx\u0142\u221e" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::string a = rt::ansi_path(folder);
    // The path handed back has no '?', and the A function can open it as the folder.
    EXPECT_EQ(a.find('?'), std::string::npos) << a;
    DWORD attr = GetFileAttributesA(a.c_str());
    EXPECT_NE(attr, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attr & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(rt::ansi_path(L"C:\\plain\\x.txt"), "C:\\plain\\x.txt");
    // A path that does not exist has no short form, so each character the code page cannot spell
    // becomes '?'.
    EXPECT_EQ(rt::ansi_path(L"C:\\no-such\u0142\\x.txt"), "C:\\no-such?\\x.txt");
    RemoveDirectoryW(folder.c_str());
}

// The buffer grows to what the read asks for, also when the text grows between two reads.
TEST(Grown, BufferGrowsUntilTheTextFits) {
    struct Case {
        std::vector<std::string> texts; // the text at each read
        std::string want;
    };
    const Case cases[] = {
        {{"short"}, "short"},
        {{""}, ""},
        {{std::string(300, 'a')}, std::string(300, 'a')},
        {{std::string(300, 'a'), std::string(700, 'b')}, std::string(700, 'b')},
    };
    for (const auto &c : cases) {
        size_t reads = 0;
        // The callback returns the size it needs, terminator included, when the buffer is too
        // small, or else copies the text and returns its length; reads past the last entry repeat
        // the last text.
        std::string got = rt::read_grown<char>([&](char *b, size_t n) -> size_t {
            const std::string &t = c.texts[std::min(reads++, c.texts.size() - 1)];
            if (t.size() + 1 > n)
                return t.size() + 1;
            t.copy(b, t.size());
            return t.size();
        });
        EXPECT_EQ(got, c.want);
    }
    // A read that only cuts the text short (it returns the size given) is given twice as much.
    const std::string path(1000, 'p');
    std::vector<size_t> sizes;
    std::string got = rt::read_grown<char>([&](char *b, size_t n) -> size_t {
        sizes.push_back(n);
        size_t put = std::min(n, path.size());
        path.copy(b, put);
        return put;
    });
    EXPECT_EQ(got, path);
    // A read that returns exactly the size given counts as cut short: 260 and 520 are filled
    // completely, and 1040 holds the 1000 bytes with room to spare, so the read stops there.
    EXPECT_EQ(sizes, (std::vector<size_t>{260, 520, 1040}));
}

// An owner says whether the release of its handle succeeded.
TEST(Owned, CloseReportsTheRelease) {
    rt::Handle event(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    ASSERT_TRUE(event);
    // A successful close returns true and leaves the owner holding null, so closing again has
    // nothing to release and also returns true.
    EXPECT_TRUE(event.close());
    EXPECT_EQ(event.get(), nullptr);
    EXPECT_TRUE(event.close()); // holding nothing
    rt::Handle bogus(reinterpret_cast<void *>(0x7ff0));
    // A value never opened as a handle cannot be released, so close reports false.
    EXPECT_FALSE(bogus.close());
}
