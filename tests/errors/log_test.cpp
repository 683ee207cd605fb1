// The error log's layout, byte for byte, and the texts it is made of.
#include <gtest/gtest.h>

#include "errors/errsysw_log.hpp"
#include "errrec.hpp"
#include "rt/file.hpp"
#include "rt/text.hpp"

using rt::Value;

namespace {

// Each line, the last one too, gets CR LF, so the joined text ends the way the log does.
std::string join(const std::vector<std::string> &lines) {
    std::string s;
    for (auto &l : lines)
        s += l + "\r\n";
    return s;
}

rt::FrameInfo frame(const char *name, const char *file, unsigned line, std::vector<Value> params = {},
                    std::vector<Value> locals = {}) {
    return {name, file, line, std::move(params), std::move(locals)};
}

// Fixed facts, so the composed log is the same on every machine and run. The CPU name keeps its
// leading spaces: the log prints it after a single space, which is why "CPU type:" is followed by
// seven spaces in the expected text.
errsysw::MachineFacts fixed_machine() {
    errsysw::MachineFacts m;
    m.program_path = "C:\\Program Files\\Tovix\\tovix.exe";
    m.program_size = 1234567;
    m.time_from_start = "0 hours 0 mins 7 secs ";
    m.date = "03/05/24";
    m.time = "14:07:09";
    m.cpu = "      Intel(R) Core(TM) i5 CPU";
    m.cpu_mhz = 2394;
    m.memory = 8589934592ull;
    m.free_system = m.free_gdi = m.free_user = 90;
    // Major, minor and build print as "6.2, Build 9200 ". The empty last text still leaves the
    // space after the build.
    m.version = {6, 2, 9200, 2, ""};
    // The number of captions becomes the "applications running" count, and each caption gets its
    // own numbered row.
    m.captions = {"Tovix rel. 1.3", "Untitled - Notepad"};
    return m;
}

// Three arguments cover the three shapes of an Args row. A string and a number print with their
// type letters; a masked value prints as eight asterisks under its own letter, C.
rt::ErrorRecord argument_error() {
    return error_record(1, "BASE", 1081, "Argument error", "+",
                        std::vector<Value>{"abc", 5, Value::masked('C')});
}

// The first two frames are the error handler's own and are left out of both Stack Calls and
// Variables in use. The trailing spaces in "TOUTER:RUN  " are trimmed in the output. INNER's
// params and locals cover one string param plus a number, an array, an object, a nil and a masked
// value.
std::vector<rt::FrameInfo> fixed_chain() {
    return {
        frame("ERRORDIALOG", "errsysw.cpp", 90), frame("(b)ERRORSYS", "errsysw.cpp", 120),
        frame("INNER", "inner.cpp", 42, {"abc"},
              {0, Value(std::vector<Value>{1, 2, 3}), Value::object("TMUTEX"), Value(), Value::masked('C')}),
        frame("TOUTER:RUN  ", "outer.cpp", 17), frame("MAIN", "tovix.cpp", 5, {true})};
}

} // namespace

TEST(Log, GoldenTextFromFixedValues) {
    auto head = errsysw::compose_head(fixed_machine(), argument_error(), fixed_chain());
    // The class names, eight static variables, and zero for both the current and the highest
    // dynamic memory.
    std::string tail = errsysw::compose_tail(fixed_chain(), {{"TMUTEX", "TWINDOW"}, 8, 0, 0});
    const std::string expected = join({
        "Application",
        "===========",
        "   Path and name: C:\\Program Files\\Tovix\\tovix.exe (32 bits)",
        "   Size: 1,234,567 bytes",
        "   Time from start: 0 hours 0 mins 7 secs ",
        "   Error occurred at: 03/05/24, 14:07:09",
        "   Error description: Error BASE/1081  Argument error: +",
        "   Args:",
        "     [   1] = C   abc",
        "     [   2] = N   5",
        "     [   3] = C   ********",
        "",
        "Stack Calls",
        "===========",
        "   Called from: inner.cpp => INNER(42)",
        "   Called from: outer.cpp => TOUTER:RUN(17)",
        "   Called from: tovix.cpp => MAIN(5)",
        "",
        "System",
        "======",
        "   CPU type:       Intel(R) Core(TM) i5 CPU 2394 Mhz",
        "   Hardware memory: 8193 megs",
        "",
        "   Free System resources: 90 %",
        "        GDI    resources: 90 %",
        "        User   resources: 90 %",
        "",
        "   Windows version: 6.2, Build 9200 ",
        "",
        "   Windows total applications running: 2",
        "      1 Tovix rel. 1.3",
        "      2 Untitled - Notepad",
        "",
        "Variables in use",
        "================",
        "   Procedure     Type   Value",
        "   ==========================",
        "   INNER",
        "     Param   1:    C    \"abc\"",
        "     Local   1:    N    0",
        "     Local   2:    A    Len:    3",
        "     Local   3:    O    Class: TMUTEX",
        "     Local   4:    U    ",
        "     Local   5:    C    ********",
        "   TOUTER:RUN",
        "   MAIN",
        "     Param   1:    L    .T.",
        "",
        "Linked RDDs",
        "===========",
        "",
        "DataBases in use",
        "================",
        "",
        "Classes in use:",
        "===============",
        "     1 TMUTEX",
        "     2 TWINDOW",
        "",
        "Memory Analysis",
        "===============",
        "      8 Static variables",
        "",
        "   Dynamic memory consume:",
        "      Actual  Value:          0 bytes",
        "      Highest Value:          0 bytes",
    });
    EXPECT_EQ(head.text + tail, expected);
    // The message is just the description line, CR LF included, taken from the head.
    EXPECT_EQ(head.message, "   Error description: Error BASE/1081  Argument error: +\r\n");
    EXPECT_EQ(head.stack_lines, (std::vector<std::string>{"   Called from: inner.cpp => INNER(42)",
                                                          "   Called from: outer.cpp => TOUTER:RUN(17)",
                                                          "   Called from: tovix.cpp => MAIN(5)"}));
    // "Size: " is the line the next start reads back: it occurs once, at its place.
    std::string text = head.text + tail;
    // The first and last places of "Size: " are the same, so the label occurs only once in the
    // whole text.
    EXPECT_EQ(text.find("Size: "), text.rfind("Size: "));
}

// Writing twice must leave a single copy, and reading it back shows exactly one 0x1A byte added
// after the final CR LF.
TEST(Log, WrittenWholeEndsWithCrLfAndOneEof) {
    // Falls back to the working directory when TEMP is not set.
    std::string path = std::string(getenv("TEMP") ? getenv("TEMP") : ".") + "\\tvx_golden_write.log";
    auto head = errsysw::compose_head(fixed_machine(), argument_error(), fixed_chain());
    std::string text = head.text + errsysw::compose_tail(fixed_chain(), {});
    ASSERT_TRUE(rt::write_whole_file(path, text));
    ASSERT_TRUE(rt::write_whole_file(path, text)); // replaced, not appended
    std::string back;
    ASSERT_TRUE(rt::read_whole_file(path, back));
    EXPECT_EQ(back, text + "\x1A");
    EXPECT_EQ(back.substr(back.size() - 3), "\r\n\x1A");
    remove(path.c_str());
}

// Edge cases of the head. With no args, the Args block is gone altogether. With no captions, the
// count is 0. The service pack text follows the build. An empty CPU name leaves two spaces before
// the speed. The program's bit width comes from program_bits.
TEST(Log, ArgumentsVersionAndCaptionEdges) {
    auto m = fixed_machine();
    m.captions.clear();
    m.version = {5, 1, 2600, 2, "Service Pack 3"};
    m.cpu.clear();
    m.program_bits = 64;
    rt::ErrorRecord no_args;
    no_args.description = "x";
    auto h = errsysw::compose_head(m, no_args, {});
    EXPECT_EQ(h.text.find("   Args:"), std::string::npos);
    EXPECT_NE(h.text.find("\r\n   Windows total applications running: 0\r\n"), std::string::npos);
    EXPECT_NE(h.text.find("\r\n   Windows version: 5.1, Build 2600 Service Pack 3\r\n"), std::string::npos);
    EXPECT_NE(h.text.find("\r\n   CPU type:  2394 Mhz\r\n"), std::string::npos);
    EXPECT_NE(h.text.find("\r\n   Path and name: C:\\Program Files\\Tovix\\tovix.exe (64 bits)\r\n"),
              std::string::npos);
    EXPECT_TRUE(h.stack_lines.empty());
    rt::ErrorRecord empty_args;
    // An args vector that is present but empty still prints the "Args:" heading, followed directly
    // by the blank line before Stack Calls.
    empty_args.args = std::vector<Value>{};
    auto e = errsysw::compose_head(m, empty_args, {});
    EXPECT_NE(e.text.find("\r\n   Args:\r\n\r\nStack Calls\r\n"), std::string::npos);
}

// Of 100 frames, indexes 0 and 1 are the handler's own and are skipped, and the list stops after
// 72 lines. Each frame's line field is its index, so the lines run from R(2) to R(73).
TEST(Log, StackListsDepthsTwoToSeventyThree) {
    std::vector<rt::FrameInfo> chain;
    for (unsigned i = 0; i < 100; ++i)
        chain.push_back(frame("R", "r.cpp", i));
    auto h = errsysw::compose_head(fixed_machine(), {}, chain);
    ASSERT_EQ(h.stack_lines.size(), 72u);
    EXPECT_EQ(h.stack_lines.front(), "   Called from: r.cpp => R(2)");
    EXPECT_EQ(h.stack_lines.back(), "   Called from: r.cpp => R(73)");
    std::string tail = errsysw::compose_tail(chain, {});
    size_t names = 0;
    // Frames without params or locals give a bare name line. Counting those lines in the tail
    // shows that the Variables section covers the same 72 frames; the search starts again one byte
    // past each match.
    for (size_t p = tail.find("\r\n   R\r\n"); p != std::string::npos; p = tail.find("\r\n   R\r\n", p + 1))
        ++names;
    EXPECT_EQ(names, 72u);
    // A routine without a source file keeps the blank place.
    std::vector<rt::FrameInfo> c{frame("A", "", 0), frame("B", "", 0), frame("(b)INITOVIX", "", 3)};
    // A frame with an empty file name still prints the space before "=>".
    EXPECT_EQ(errsysw::compose_head(fixed_machine(), {}, c).stack_lines.front(),
              "   Called from:  => (b)INITOVIX(3)");
}

// Sizes get thousands commas and are right-aligned to nine characters. Anything from 10,000,000 up
// no longer fits and becomes nine asterisks.
TEST(Log, SizeField) {
    struct Case {
        unsigned long long size;
        const char *field;
    } cases[] = {
        {1234567, "1,234,567"}, {168496, "  168,496"},   {4096, "    4,096"},
        {0, "        0"},       {999, "      999"},      {1000, "    1,000"},
        {9999999, "9,999,999"}, {10000000, "*********"}, {4000000000ull, "*********"},
    };
    for (auto c : cases)
        EXPECT_EQ("   Size: " + errsysw::size_field(c.size) + " bytes",
                  std::string("   Size: ") + c.field + " bytes")
            << c.size;
}

TEST(Log, ErrorMessage) {
    auto rec = [](int os, int sev, std::optional<std::string> sub, std::optional<double> code,
                  std::optional<std::string> desc, std::string file, std::string op) {
        rt::ErrorRecord e = error_record(0, sub, code, desc, op);
        e.oscode = os;
        e.severity = sev;
        e.filename = file;
        return e;
    };
    struct Case {
        rt::ErrorRecord e;
        const char *text;
    } cases[] = {
        {rec(0, 2, "BASE", 1081, "Argument error", "", "+"), "Error BASE/1081  Argument error: +"},
        {rec(0, 1, {}, {}, {}, "", ""), "Warning ?\?\?/???"},
        {rec(0, 0, "TERM", 3, {}, "", ""), "Warning TERM/3"},
        {rec(0, 3, "BASE", {}, "Zero divisor", "", "/"), "Error BASE/???  Zero divisor: /"},
        {rec(5, 2, "BASE", 2, "Open error", "", ""), "(DOS Error 5) BASE/2  Open error"},
        {rec(32, 1, "DBFNTX", 1001, "Open error", "C:\\data\\x.dbf", "DBUSEAREA"),
         "(DOS Error 32) DBFNTX/1001  Open error: C:\\data\\x.dbf"},
        {rec(0, 2, "BASE", 1.5, "A & B", "", ""), "Error BASE/1.5  A & B"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ERRORMESSAGE(c.e), c.text);
}

// Strings are quoted and memos are not. Arrays give their length right-aligned in four places.
// Dates print as MM/DD/YY. Nil gives an empty string. A masked value prints as eight asterisks
// whatever its type.
TEST(Log, CGetInfo) {
    struct Case {
        Value v;
        const char *text;
    } cases[] = {
        {Value("abc"), "\"abc\""},
        {Value(""), "\"\""},
        {Value::memo("memo"), "memo"},
        {Value::object("TSMTP"), "Class: TSMTP"},
        {Value(std::vector<Value>{1, 2, 3}), "Len:    3"},
        {Value(std::vector<Value>{}), "Len:    0"},
        {Value(0), "0"},
        {Value(false), ".F."},
        {Value(rt::Date{2024, 1, 2}), "01/02/24"},
        {Value::block(), "{|| ... }"},
        {Value::table(), "{=>}"},
        {Value(), ""},
        {Value::masked('C'), "********"},
        {Value::masked('N'), "********"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CGETINFO(c.v), c.text) << c.v.type();
}
