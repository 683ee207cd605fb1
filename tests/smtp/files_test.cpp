// What the DATA step takes from the machine (zone, temp files) and the file-to-file encoding,
// and the step itself into a recording sink: skipped, unreadable and stopped attachments.
#include <windows.h>
#include <gtest/gtest.h>

#include <regex>

#include "kit/sys/fmimeenc.hpp"
#include "mail_checks.hpp"
#include "smtp/tsmtp_data.hpp"
#include "smtp/tsmtp_local.hpp"
#include "sysfiles.hpp"

using namespace smtp;
using namespace smtp::mime;
using systest::EnvVar;
using systest::ScratchDir;
using testsupport::file_exists;
using testsupport::read_file;

namespace {
// Makes n reproducible bytes from the index and seed: byte i is (i*131 + seed*7 + i/256) mod 256.
// For seed 1, byte 0 is 7 and byte 1 is 138. Since 131*256 is 0 mod 256, the i/256 term is what
// keeps the pattern from repeating every 256 bytes.
std::string bytes_of(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return s;
}

// Holds a file open with no sharing: nobody else can read it meanwhile.
struct Locked {
    // Opened with share mode 0, so while this object lives any other open of the file, the
    // encoder's and the step's included, fails with a sharing violation.
    HANDLE h;
    explicit Locked(const std::string &p)
        : h(CreateFileA(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    // The handle closes at the end of the enclosing scope, so the file stays locked exactly as
    // long as the Locked variable exists.
    ~Locked() { CloseHandle(h); }
};
} // namespace

// FMIMEENC reads one file and writes its base64 to another, every output line ending in CRLF; the
// first half checks exact bytes, the second checks layout and round trip by size.
TEST(Base64File, KnownVectorsAndLineLayout) {
    ScratchDir dir{"b6"};
    struct Vec {
        const char *in, *out;
    };
    // The standard base64 vectors; each fits on one line, so each is followed by a single CRLF.
    // The empty input gives nothing at all, not even a line end.
    const Vec vecs[] = {{"", ""},
                        {"f", "Zg==\r\n"},
                        {"fo", "Zm8=\r\n"},
                        {"foo", "Zm9v\r\n"},
                        {"foob", "Zm9vYg==\r\n"},
                        {"fooba", "Zm9vYmE=\r\n"},
                        {"foobar", "Zm9vYmFy\r\n"}};
    for (const auto &v : vecs) {
        // The same two names serve every vector, so each pass reads the output file fresh and must
        // see only that vector's text.
        std::string in = dir.file("v.bin", v.in), out = dir.path + "\\v.b64";
        ASSERT_TRUE(kit::FMIMEENC(in, out));
        EXPECT_EQ(read_file(out), v.out) << v.in;
    }
    // Around the 57-byte line, the 30000-byte socket block and the encoder's own block.
    for (size_t n :
         {56u, 57u, 58u, 113u, 114u, 115u, 29999u, 30000u, 30001u, 58367u, 58368u, 58369u, 200000u}) {
        // Seeding by the size gives each length different content, so a block copied from the
        // wrong offset would not decode to the same data.
        const std::string data = bytes_of(n, unsigned(n));
        std::string in = dir.file("n.bin", data), out = dir.path + "\\n.b64";
        ASSERT_TRUE(kit::FMIMEENC(in, out)) << n;
        const std::string text = read_file(out);
        // The predicted size must equal the real output. By the layout checked below, 58 bytes
        // give 76+2 for the full line plus 4+2 for the last one, 84 in all.
        EXPECT_EQ(text.size(), kit::mime_encoded_size(n)) << n;
        size_t lines = 0;
        // Walks the text line by line at each CRLF. A text that does not end in CRLF fails the
        // ASSERT_NE instead of looping past the end.
        for (size_t at = 0; at < text.size(); ++lines) {
            size_t end = text.find("\r\n", at);
            ASSERT_NE(end, std::string::npos) << n;
            size_t len = end - at;
            // A CRLF with more text after it closes an inner line, which must be exactly 76
            // characters. Only the last line may be shorter, and it is never empty.
            if (end + 2 < text.size())
                EXPECT_EQ(len, 76u) << n << " line " << lines;
            else
                EXPECT_TRUE(len > 0 && len <= 76) << n;
            at = end + 2;
        }
        // (n + 56) / 57 is n/57 rounded up: 57 gives 1, 58 gives 2, and 200000 gives 3509.
        EXPECT_EQ(lines, (n + 56) / 57) << n;
        // The helper skips CR, LF and '=' as being outside the alphabet, so the whole text must
        // decode back to the input.
        EXPECT_EQ(mailtest::b64_decode(text), data) << n;
    }
}

// Three inputs that cannot be opened for reading, a missing path, a folder and a file held with no
// sharing, must each make FMIMEENC return false.
TEST(Base64File, InputThatCannotBeReadFails) {
    ScratchDir dir{"b7"};
    std::string in = dir.file("held.bin", "data"), out = dir.path + "\\o.b64";
    EXPECT_FALSE(kit::FMIMEENC(dir.path + "\\missing.bin", out));
    EXPECT_FALSE(kit::FMIMEENC(dir.path, out)); // a folder
    // The lock is taken only after the two earlier calls, so until here the file is an ordinary
    // readable one.
    Locked held(in);
    EXPECT_FALSE(kit::FMIMEENC(in, out));
}

// With TEMP set to a scratch folder, TMPFILE creates an empty file named "__" plus five digits
// plus ".tmp" directly in it, and a second call gives a different file.
TEST(TempFile, NewEmptyFilesInTemp) {
    ScratchDir dir{"tf"};
    EnvVar temp("TEMP", dir.path);
    const std::regex name(R"(__\d{5}\.tmp)");
    std::string a = TMPFILE(), b = TMPFILE();
    // The prefix is the TEMP folder plus exactly one backslash, and the rest must match the name
    // pattern alone, so the file cannot sit in a subfolder.
    ASSERT_EQ(a.substr(0, dir.path.size() + 1), dir.path + "\\");
    EXPECT_TRUE(std::regex_match(a.substr(dir.path.size() + 1), name)) << a;
    EXPECT_NE(a, b);
    EXPECT_TRUE(file_exists(a));
    EXPECT_TRUE(file_exists(b));
    EXPECT_EQ(read_file(a), "");
    DeleteFileA(a.c_str());
    DeleteFileA(b.c_str());
}

// Unset TEMP: the path starts with a backslash and no drive, so it names the root of whichever
// drive the working folder is on. A TEMP that names no existing folder gives an empty string.
TEST(TempFile, UnsetTempIsTheDriveRootAndAMissingFolderGivesNothing) {
    ScratchDir here{"tr"};
    {
        // The root of the current drive: that of a scratch folder, not the build's.
        systest::KeepDir keep;
        // The working-folder change and the unset TEMP both belong to this inner block, so only
        // this first call sees them.
        SetCurrentDirectoryA(here.path.c_str());
        EnvVar temp("TEMP", std::nullopt);
        std::string p = TMPFILE();
        ASSERT_EQ(p.substr(0, 3), "\\__") << p;
        EXPECT_TRUE(file_exists(p));
        DeleteFileA(p.c_str());
    }
    ScratchDir dir{"tm"};
    EnvVar temp("TEMP", dir.path + "\\missing");
    // An empty string, not a path, is how TMPFILE reports that no file could be made; the DATA
    // step test below relies on this.
    EXPECT_EQ(TMPFILE(), "");
}

// The registry value the test writes is the one the zone is read from; restored afterwards.
TEST(TimeZone, FromTheActiveBias) {
    // The value written here is the one QELTIMEZONE reads, so the test needs write access to this
    // key under HKEY_LOCAL_MACHINE.
    const char *key = "SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation";
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    // `had` records whether a value existed, so the end writes the old value back only in that
    // case, with its own type and size.
    DWORD type = 0, old = 0, size = sizeof old;
    const bool had = RegQueryValueExA(h, "ActiveTimeBias", nullptr, &type, reinterpret_cast<BYTE *>(&old),
                                      &size) == ERROR_SUCCESS;
    struct Case {
        LONG bias;
        int zone;
    };
    // The bias is in minutes, local time plus bias being UTC, so the zone is -bias/60 rounded half
    // away from zero. -330 gives 5.5, so 6; 210 gives -3.5, so -4; 30 gives -0.5, so -1.
    // 0x80000000 read as signed is -2147483648 minutes, so 35791394 hours.
    const Case cases[] = {{-60, 1},
                          {-330, 6},
                          {210, -4},
                          {300, -5},
                          {-30, 1},
                          {30, -1},
                          {0, 0},
                          {-840, 14},
                          {LONG(0x80000000u), 35791394},
                          {0x7FFFFFFF, -35791394}};
    for (const auto &c : cases) {
        // The signed bias is stored as its 32-bit pattern in a REG_DWORD. The cases for 0x80000000
        // and 0x7FFFFFFF show it is read back as signed.
        DWORD v = DWORD(c.bias);
        RegSetValueExA(h, "ActiveTimeBias", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&v), sizeof v);
        EXPECT_EQ(QELTIMEZONE(), c.zone) << c.bias;
    }
    // With the value deleted, the zone falls back to 0.
    RegDeleteValueA(h, "ActiveTimeBias");
    EXPECT_EQ(QELTIMEZONE(), 0);
    if (had)
        RegSetValueExA(h, "ActiveTimeBias", 0, type, reinterpret_cast<const BYTE *>(&old), size);
    RegCloseKey(h);
}

// TODAY(0) leaves the zone out entirely. Unlike DTTOEDT, which writes "-0000" for zone 0, a
// nonzero zone is appended as a sign and four digits.
TEST(TimeZone, TodayCarriesTheZoneOnlyWhenNotZero) {
    EXPECT_TRUE(std::regex_match(TODAY(0),
                                 std::regex(R"([A-Z][a-z]{2}, \d{1,2} [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d)")))
        << TODAY(0);
    EXPECT_TRUE(std::regex_match(TODAY(-5), std::regex(R"(.* \d\d:\d\d:\d\d -0500)"))) << TODAY(-5);
}

namespace {
// Records what the step sends, file contents read at the moment they are sent.
struct Recorder : DataSink {
    // Every text and file content that was accepted, in the order sent, so tests can look at the
    // message exactly as it would leave.
    std::string data;
    std::vector<std::string> logs, files;
    int stop_after = -1; // sends before the dialogue "ends"
    // Counts only the sends checked against stop_after. While stop_after is negative, the
    // short-circuit in next() leaves it at 0.
    int sends = 0;
    int short_file = -1; // the file (0-based) that goes out cut short
    // With stop_after 2, the first two sends pass (sends 0 and 1) and the third sees 2 < 2, so it
    // fails, as does every later one. With 0, the very first send is refused.
    bool next() { return stop_after < 0 || sends++ < stop_after; }
    // A refused text leaves data untouched and returns false, which the step is expected to treat
    // as the dialogue having ended.
    bool send_text(std::string s) override {
        if (!next())
            return false;
        data += s;
        return true;
    }
    // A refused file comes back as stopped and is not recorded. Any other file's path goes into
    // files before its content is read, so a file cut short still counts.
    FileSent send_file(const std::string &p) override {
        if (!next())
            return FileSent::stopped;
        files.push_back(p);
        // The content is read now, while the step's temporary copy still exists, since the fixture
        // later checks that no copy is left in TEMP.
        const std::string content = read_file(p);
        // This file's index is files.size() - 1. When it equals short_file, only the first half of
        // its bytes (4 of 8, say) reaches data and the send reports cut_short.
        if (int(files.size()) - 1 == short_file) {
            data += content.substr(0, content.size() / 2);
            return FileSent::cut_short;
        }
        data += content;
        return FileSent::whole;
    }
    void log(const std::string &t) override { logs.push_back(t); }
};

// A minimal mail with a sender, one recipient, mailer, client and the given attachments, its other
// members filled from a fixed date, time and zone +1.
Mail mail_with(std::vector<std::string> files) {
    Mail m;
    m.cFrom = "a@example.com";
    m.aTo = {"b@example.com"};
    m.cMailer = "Pelvo Mailer";
    m.cClient = "client";
    m.aFiles = std::move(files);
    fill_defaults(m, {2021, 12, 7}, "14:05:09", 1);
    return m;
}
} // namespace

// TEMP points at its own scratch folder for each test, so every copy the step makes lands there
// and count_files can show that none is left behind.
struct DataStep : testing::Test {
    ScratchDir temp{"dt"}, docs{"dd"};
    EnvVar t{"TEMP", temp.path};
};

// The missing first path leaves no text and no log line, and the message still goes out whole. The
// four log lines all belong to the one file that exists.
TEST_F(DataStep, MissingFilesAreSkippedWithoutATrace) {
    Recorder r;
    std::string a = docs.file("a.pdf", "%PDF");
    EXPECT_EQ(send_message(mail_with({docs.path + "\\gone.pdf", a}), r).what, DataOutcome::sent);
    EXPECT_EQ(r.data.find("gone.pdf"), std::string::npos);
    ASSERT_EQ(r.logs.size(), 4u);
    EXPECT_EQ(r.logs[0], "--> 'Plain Text Mail Headers' 'CRLF'");
    EXPECT_EQ(r.logs[1], "--> 'NextPart Attachment Header' " + a + " 'CRLF'");
    EXPECT_EQ(r.logs[2], "--> 'NextPart Attachment File MIME' " + a + " 'CRLF'");
    EXPECT_EQ(r.logs[3], "--> 'NextPart End' 'CRLF'");
    // A message that completes ends in the end-of-data line, CRLF dot CRLF.
    EXPECT_TRUE(r.data.ends_with("\r\n.\r\n"));
    EXPECT_EQ(mailtest::count_files(temp.path), 0u); // every copy deleted
}

// A second attachment held locked ends the step as unreadable, naming that path. The first part
// has already gone out, but nothing of the second does, and the end line is not sent.
TEST_F(DataStep, AnUnreadableAttachmentStopsBeforeItsPartAndTheEndLine) {
    Recorder r;
    std::string a = docs.file("a.pdf", "one"), b = docs.file("b.pdf", "two");
    Locked held(b);
    DataOutcome o = send_message(mail_with({a, b}), r);
    EXPECT_EQ(o.what, DataOutcome::unreadable);
    EXPECT_EQ(o.cPath, b);
    EXPECT_EQ(o.cReason, "The attachment " + b + " could not be read");
    EXPECT_NE(r.data.find("name=\"a.pdf\""), std::string::npos);
    // Not even the name of the locked file appears, so its part header was never sent.
    EXPECT_EQ(r.data.find("b.pdf"), std::string::npos);
    EXPECT_FALSE(r.data.ends_with("\r\n.\r\n"));
    EXPECT_EQ(mailtest::count_files(temp.path), 0u);
}

// The copy went out short (it could not be opened, a read failed): the part is not complete, so
// the message must not end as if it were.
TEST_F(DataStep, ACopyThatWentOutShortStopsTheStepBeforeTheEndLine) {
    // b is a .txt file, so the loop sends it once as an attachment and once inline; the outcome
    // must be the same in both layouts.
    std::string a = docs.file("a.pdf", "one"), b = docs.file("b.txt", "two lines\r\nof text\r\n");
    for (bool attach : {true, false}) {
        Recorder r;
        // Index 1 is b, the second file handed to send_file.
        r.short_file = 1;
        Mail m = mail_with({a, b});
        m.lTxtAsAttach = attach;
        DataOutcome o = send_message(m, r);
        EXPECT_EQ(o.what, DataOutcome::unreadable) << attach;
        EXPECT_EQ(o.cPath, b);
        EXPECT_EQ(o.cReason, "The attachment " + b + " could not be read");
        // Both files reached send_file, so b's copy was made and sent; the failure comes from the
        // short send itself.
        EXPECT_EQ(r.files.size(), 2u);
        EXPECT_FALSE(r.data.ends_with("\r\n.\r\n")) << attach;
        // After the short file nothing more is logged: b's header is the last step recorded.
        EXPECT_EQ(r.logs.back(), "--> 'NextPart Attachment Header' " + b + " 'CRLF'");
        EXPECT_EQ(mailtest::count_files(temp.path), 0u);
    }
}

// A TEMP that names no folder makes TMPFILE give an empty string. The step reports this attachment
// as unreadable, with its own reason text instead of the read failure's.
TEST_F(DataStep, NoTempFileIsAFailureOfThatAttachment) {
    EnvVar gone{"TEMP", temp.path + "\\missing"};
    Recorder r;
    std::string a = docs.file("a.pdf", "one");
    DataOutcome o = send_message(mail_with({a}), r);
    EXPECT_EQ(o.what, DataOutcome::unreadable);
    EXPECT_EQ(o.cPath, a);
    EXPECT_EQ(o.cReason, "No temporary file could be made for the attachment " + a);
}

// A large binary and a short text, with the recorder allowed from 0 to 6 sends. With six the
// attached layout completes; every smaller allowance, in either layout, stops the step.
TEST_F(DataStep, ADialogueThatEndsMidwayStopsTheStepAndLeavesNoCopy) {
    std::string a = docs.file("a.bin", bytes_of(100000, 1)), b = docs.file("b.txt", "text");
    for (int stop = 0; stop <= 6; ++stop) {
        Recorder r;
        r.stop_after = stop;
        Mail m = mail_with({a, b});
        // Even allowances attach the text file, odd ones send it inline, so both layouts are cut
        // at several points.
        m.lTxtAsAttach = stop % 2 == 0;
        EXPECT_EQ(send_message(m, r).what, stop < 6 ? DataOutcome::stopped : DataOutcome::sent) << stop;
        // Wherever the dialogue ends, every temporary copy is gone.
        EXPECT_EQ(mailtest::count_files(temp.path), 0u) << stop;
    }
}

// An inline file that ends in the middle of a line, or with a lone CR, still leaves the part's
// closing line on a line of its own.
TEST_F(DataStep, InlineTextEndsAreMadeWhole) {
    // File endings to test: no line end, a trailing lone CR, a proper CRLF, an empty file, lines
    // that are just dots, and a lone CR alone.
    for (const char *content : {"no line end", "lone cr\r", "crlf\r\n", "", ".\r\n.", "\r"}) {
        Recorder r;
        Mail m = mail_with({docs.file("t.htm", content)});
        m.lTxtAsAttach = false;
        ASSERT_EQ(send_message(m, r).what, DataOutcome::sent);
        // The part's text must be followed by CRLF, the closing boundary, blank lines and the end
        // line, whatever the file's last bytes were.
        const std::string closing = "\r\n--" + QELNEXTPART() + "--\r\n\r\n\r\n.\r\n";
        EXPECT_TRUE(r.data.ends_with(closing)) << content;
        // No bare CR or LF may reach the data, so a lone CR from the file does not go out as it
        // is.
        EXPECT_TRUE(mailtest::only_crlf_pairs(r.data)) << content;
        // find returns the first CRLF dot CRLF; it equals size - 5 only if the end line is the
        // only one, so the file's own dot lines never form one.
        EXPECT_EQ(r.data.find("\r\n.\r\n"), r.data.size() - 5) << content; // the end line only
    }
}

// An inline text file's bytes count for the message's one label, and its part names the charset
// when they are 8-bit; its copy is made before anything is sent.
TEST_F(DataStep, InlineTextCountsForTheLabel) {
    // Each row gives a code page, the inline file's bytes, the label expected on the message's
    // text part, the start of the file part's Content-Type, and its quoted-printable body.
    struct Row {
        unsigned cp;
        std::string content, label, part_type, part_text;
    } rows[] = {
        {1251, "\xd2\xe5\xea\xf1\xf2", "windows-1251", "text/plain; charset=windows-1251; ",
         "=D2=E5=EA=F1=F2"},
        {1252, "5 \x80", "windows-1252", "text/plain; charset=windows-1252; ", "5 =80"},
        {1252, "caf\xe9", "iso-8859-1", "text/plain; charset=iso-8859-1; ", "caf=E9"},
        {1251, "plain", "iso-8859-1", "text/plain; ", "plain"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.content);
        Recorder rec;
        Mail m = mail_with({docs.file("n.txt", r.content)});
        m.cMsg = "Hello";
        m.lTxtAsAttach = false;
        m.nCodePage = r.cp;
        ASSERT_EQ(send_message(m, rec).what, DataOutcome::sent);
        // The body "Hello" is plain ASCII and goes as 7bit, yet its charset label follows the
        // file's bytes, since the whole message carries one label.
        EXPECT_NE(rec.data.find("\r\nContent-Type: text/plain; charset=" + r.label +
                                "\r\nContent-Transfer-Encoding: 7bit\r\n\r\nHello\r\n"),
                  std::string::npos)
            << rec.data;
        EXPECT_NE(rec.data.find("\r\nContent-Type: " + r.part_type + "name=\""), std::string::npos)
            << rec.data;
        // The file's bytes go out quoted-printable, with each 8-bit byte written as = and two hex
        // digits, followed by CRLF and the next boundary.
        EXPECT_NE(rec.data.find("\r\n\r\n" + r.part_text + "\r\n--"), std::string::npos) << rec.data;
        EXPECT_EQ(mailtest::count_files(temp.path), 0u);
    }
    // The held text file is the second attachment, after a.pdf.
    Recorder rec;
    const std::string held = docs.file("held.txt", "locked");
    Locked lock(held);
    Mail m = mail_with({docs.file("a.pdf", "one"), held});
    m.lTxtAsAttach = false;
    const DataOutcome o = send_message(m, rec);
    EXPECT_EQ(o.what, DataOutcome::unreadable);
    EXPECT_EQ(o.cReason, "The attachment " + held + " could not be read");
    // Nothing at all was sent, not even the first part, so the failed copy was found before the
    // first send.
    EXPECT_EQ(rec.data, "");
    EXPECT_EQ(mailtest::count_files(temp.path), 0u);
}
