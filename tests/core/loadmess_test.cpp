#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "core/fwmsg.hpp"
#include "core/qelpassw.hpp"
#include "proc.hpp"
#include "rt/args.hpp"

using namespace testsupport;

namespace {

const char msg_file[] = "messages.dat";

// Each test runs in a folder of its own, which is the current folder: the message file is looked
// for there.
class Loadmess : public ::testing::Test {
protected:
    void SetUp() override {
        char old[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, old);
        old_dir_ = old;
        dir_ = temp_path(unique_token("msg"));
        ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr));
        ASSERT_TRUE(SetCurrentDirectoryA(dir_.c_str()));
        rt::set_args({"C:\\Tools\\TOVIX.EXE"});
    }
    void TearDown() override {
        SetCurrentDirectoryA(old_dir_.c_str());
        DeleteFileA((dir_ + "\\" + msg_file).c_str());
        RemoveDirectoryA((dir_ + "\\" + msg_file).c_str());
        RemoveDirectoryA(dir_.c_str());
    }
    std::string old_dir_, dir_;
};

void write_raw(const std::string &bytes) {
    FILE *f = std::fopen(msg_file, "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

// One scrambled text per line, each ended by CR LF (the last one too unless told otherwise).
std::string scrambled_lines(const std::vector<std::string> &texts, bool final_crlf = true) {
    std::string out;
    for (size_t i = 0; i < texts.size(); ++i) {
        out += PWDCRIPT(texts[i]);
        if (final_crlf || i + 1 < texts.size())
            out += "\r\n";
    }
    return out;
}

std::vector<std::string> numbered(int n) {
    std::vector<std::string> t;
    for (int i = 1; i <= n; ++i)
        t.push_back("text " + std::to_string(i));
    return t;
}

} // namespace

TEST_F(Loadmess, BuiltInTextsWithoutAFile) {
    struct Case {
        int id;
        const char *text;
    };
    // The first and last rows, a title the program shows (8), and texts with "&", "'" and digits.
    const Case cases[] = {
        {7, "Close"},
        {8, "Alert"},
        {51, "&Print"},
        {138, "SMTP settings"},
        {147, "SSL authentication is not supported in Windows 9x"},
        {168, "Make sure you're connected to the internet and check the firewall settings if applicable"},
        // Ids of the other product's rows, and ids outside the table.
        {1, ""},
        {90, ""},
        {154, ""},
        {183, ""},
        {184, ""},
        {0, ""},
        {-1, ""},
        {INT_MIN, ""},
        {INT_MAX, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LOADMESS(c.id), c.text) << c.id;
        EXPECT_EQ(DEFAULTMSG(c.id), c.text) << c.id;
    }
}

TEST_F(Loadmess, UnusableLineFallsBack) {
    struct Case {
        const char *what;
        std::string line8;
    };
    const Case cases[] = {
        {"empty", ""},
        {"13 bytes", PWDCRIPT("Replaced").substr(0, 13)},
        {"check text only", PWDCRIPT("")},
        {"blanks", PWDCRIPT(" \t\r\n  ")},
    };
    for (const auto &c : cases) {
        auto texts = numbered(7);
        std::string file = scrambled_lines(texts) + c.line8 + "\r\n" + PWDCRIPT("line nine") + "\r\n";
        write_raw(file);
        EXPECT_EQ(LOADMESS(8), "Alert") << c.what;
        EXPECT_EQ(LOADMESS(7), "text 7") << c.what;
        EXPECT_EQ(LOADMESS(9), "line nine") << c.what;
    }
    // 14 bytes are one character and its check text: that is a text.
    write_raw(scrambled_lines({"1", "2", "3", "4", "5", "6", "7", "x"}));
    EXPECT_EQ(LOADMESS(8), "x");
}

TEST_F(Loadmess, LastLineWithoutCrLf) {
    write_raw(scrambled_lines(numbered(7), false));
    EXPECT_EQ(LOADMESS(1), "text 1");
    EXPECT_EQ(LOADMESS(7), "text 7");
    EXPECT_EQ(LOADMESS(8), "Alert");
    EXPECT_EQ(LOADMESS(9), "Error");
}

TEST_F(Loadmess, LoneCrOrLfStaysInItsLine) {
    // Line 1 holds a CR as a combined byte and an LF as a marker byte (read like 0xCE); line 2
    // holds an LF between two scrambled texts.
    std::string line1 = PWDCRIPT("hello world");
    line1[0] = '\r';
    line1[5] = '\n';
    const std::string line2 = PWDCRIPT("second") + "\n" + PWDCRIPT("xy");
    write_raw(line1 + "\r\n" + line2 + "\r\n" + PWDCRIPT("third") + "\r\n");
    std::string want1 = PWDDECRIPT(line1), want2 = PWDDECRIPT(line2);
    ASSERT_EQ(want1.size(), 17u);
    EXPECT_EQ(LOADMESS(1), want1.substr(0, 11));
    EXPECT_EQ(LOADMESS(2), want2.substr(0, want2.size() - 6));
    EXPECT_EQ(LOADMESS(3), "third");
    EXPECT_EQ(LOADMESS(4), "");
}

TEST_F(Loadmess, LinesPastTheTable) {
    write_raw(scrambled_lines(numbered(200)));
    EXPECT_EQ(LOADMESS(200), "text 200");
    EXPECT_EQ(LOADMESS(184), "text 184");
    EXPECT_EQ(LOADMESS(8), "text 8");
    EXPECT_EQ(LOADMESS(201), "");
    EXPECT_EQ(LOADMESS(0), "");
    EXPECT_EQ(LOADMESS(-1), "");
    EXPECT_EQ(LOADMESS(INT_MAX), "");
}

TEST_F(Loadmess, DisplayNameForThePlaceholder) {
    write_raw(scrambled_lines({"VORNADEL and VORNADEL", "about vornadel!", "[VoRnAdEl]", "VORNADE L"}));
    rt::set_args({"tovix.exe"});
    EXPECT_EQ(LOADMESS(1), "Tovix and VORNADEL");
    EXPECT_EQ(LOADMESS(2), "about Tovix!");
    EXPECT_EQ(LOADMESS(4), "VORNADE L");
    struct Case {
        const char *program, *text3;
    };
    const Case cases[] = {
        {"C:\\Tools\\TOVIX.EXE", "[Tovix]"},
        {"tovix.exe", "[Tovix]"},
        {"my.tool.exe", "[My]"},
        {"C:\\Program Files\\ My Tool .exe", "[My tool]"},
        {"D:prog.exe", "[Prog]"},
        {"C:\\x\\7zip.exe", "[7zip]"},
        {"", "[]"},
    };
    for (const auto &c : cases) {
        rt::set_args({c.program});
        EXPECT_EQ(LOADMESS(3), c.text3) << c.program;
    }
}

TEST_F(Loadmess, FileReadAnewAtEveryLookup) {
    auto texts = numbered(8);
    write_raw(scrambled_lines(texts));
    EXPECT_EQ(LOADMESS(8), "text 8");
    texts[7] = "Warnung";
    write_raw(scrambled_lines(texts));
    EXPECT_EQ(LOADMESS(8), "Warnung");
    ASSERT_TRUE(DeleteFileA(msg_file));
    EXPECT_EQ(LOADMESS(8), "Alert");
}

TEST_F(Loadmess, FileThatCannotBeRead) {
    // Held open by someone who shares nothing.
    write_raw(scrambled_lines(numbered(8)));
    HANDLE h = CreateFileA(msg_file, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(LOADMESS(8), "Alert");
    CloseHandle(h);
    EXPECT_EQ(LOADMESS(8), "text 8");
    // A folder of that name.
    ASSERT_TRUE(DeleteFileA(msg_file));
    ASSERT_TRUE(CreateDirectoryA(msg_file, nullptr));
    EXPECT_EQ(LOADMESS(8), "Alert");
}

// Whatever is left of a line decodes; a line that is not there falls back.
TEST_F(Loadmess, TruncatedFile) {
    const std::vector<std::string> texts = {"first", "second", "third"};
    const std::string whole = scrambled_lines(texts);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        write_raw(whole.substr(0, cut));
        size_t begin = 0;
        for (int id = 1; id <= 3; ++id) {
            const std::string &t = texts[id - 1];
            std::string want; // DEFAULTMSG of ids 1 to 3 is ""
            if (cut >= begin) {
                size_t pairs = std::min(cut - begin, 2 * (t.size() + 6)) / 2;
                want = (t + qelpassw::check_text(t)).substr(0, pairs > 6 ? pairs - 6 : 0);
            }
            EXPECT_EQ(LOADMESS(id), want) << cut << " " << id;
            begin += 2 * (t.size() + 6) + 2;
        }
        EXPECT_EQ(LOADMESS(8), "Alert") << cut;
    }
}

TEST_F(Loadmess, DamagedFile) {
    std::mt19937 rng(77);
    std::string junk(200000, '\0');
    for (char &c : junk)
        c = "\r\n\xCE\xCD\xD5\x01 a\xFF"[rng() % 10];
    write_raw(junk);
    for (int id = -2; id <= 260; ++id)
        (void)LOADMESS(id); // texts or fallbacks, whatever the bytes
    EXPECT_EQ(LOADMESS(100000), "");
}

TEST_F(Loadmess, LongLines) {
    // Lines of 64 KB and far more before the one looked up: message N is still line N.
    auto texts = numbered(9);
    for (size_t len : {32768u - 6, 32768u - 5, 700000u}) {
        texts[2] = std::string(len, 'a');
        texts[5] = std::string(len / 2, 'b');
        texts[7] = std::string(len, 'L');
        write_raw(scrambled_lines(texts));
        EXPECT_EQ(LOADMESS(2), "text 2");
        EXPECT_TRUE(LOADMESS(3) == texts[2]) << len; // no dump of long texts on failure
        EXPECT_EQ(LOADMESS(7), "text 7");
        EXPECT_TRUE(LOADMESS(8) == texts[7]) << len;
        EXPECT_EQ(LOADMESS(9), "text 9");
    }
    // The longest line taken, and one byte pair more.
    std::string longest(fwmsg::max_line_bytes / 2 - 6, 'L');
    ASSERT_EQ(PWDCRIPT(longest).size(), fwmsg::max_line_bytes);
    texts[7] = longest;
    write_raw(scrambled_lines(texts));
    EXPECT_TRUE(LOADMESS(8) == longest);
    EXPECT_EQ(LOADMESS(9), "text 9");
    texts[7] += "L";
    write_raw(scrambled_lines(texts));
    EXPECT_EQ(LOADMESS(7), "text 7");
    EXPECT_EQ(LOADMESS(8), "Alert");
    EXPECT_EQ(LOADMESS(9), "text 9");
}

// A file of gigabytes: seven lines, then NUL bytes without a line end. Lookups read what they
// need: the beginning of the file, and the endless line only as far as a text is taken. A line
// past it can only be looked for in the whole file, which is passed over to its end.
TEST_F(Loadmess, HugeFile) {
    write_raw(scrambled_lines(numbered(7)));
    HANDLE h = CreateFileA(msg_file, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = 3LL << 30;
    ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(LOADMESS(7), "text 7");
    EXPECT_EQ(LOADMESS(8), "Alert");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(LOADMESS(183), "");
    EXPECT_EQ(LOADMESS(INT_MAX), "");
}
