// The probe's lookup of a mail exchanger through a batch file and the system's lookup tool, here a
// stand-in put into the prefix's system folder that records how it was called.
#include <gtest/gtest.h>

#include "mail/fwmail_check.hpp"
#include "mail/fwmail_probe.hpp"
#include "proc.hpp"
#include "sysfiles.hpp"

using namespace testsupport;

namespace {

// The stand-in in the system folder for the fixture's lifetime, its log and answer in a scratch
// folder whose name has blanks in it.
class Lookup : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            CopyFileA(helper_exe("nslookup_standin").c_str(), fwmail::lookup_tool_path().c_str(), FALSE));
        // The blanks in the folder name make the batch file's quoting of the output path matter.
        dir = std::make_unique<systest::ScratchDir>("lk dir x");
        log = dir->path + "\\calls.log";
        answer = dir->path + "\\answer.txt";
        bat = dir->path + "\\probe.bat";
        out = dir->path + "\\probe.tmp";
    }
    void TearDown() override {
        DeleteFileA(fwmail::lookup_tool_path().c_str());
        vars.clear();
    }
    void set(const char *name, const std::string &value) {
        vars.push_back(std::make_unique<systest::EnvVar>(name, value));
    }
    void answer_with(const std::string &text, int code = 0) {
        dir->file("answer.txt", text);
        set("TOVIX_NSLOOKUP_LOG", log);
        set("TOVIX_NSLOOKUP_ANSWER", answer);
        set("TOVIX_NSLOOKUP_EXIT", std::to_string(code));
    }
    std::string calls() const { return read_file(log); }

    std::unique_ptr<systest::ScratchDir> dir;
    std::vector<std::unique_ptr<systest::EnvVar>> vars;
    std::string log, answer, bat, out;
};

// Preference 20 comes before preference 5, and the test expects 127.0.0.9. So the first exchanger
// in the output wins, not the lowest preference.
const std::string two_mx =
    "Server:  ns.test\r\nAddress:  127.0.0.1\r\n\r\nprobe.example\tMX preference = 20, "
    "mail exchanger = 127.0.0.9\r\nprobe.example\tMX preference = 5, mail exchanger = "
    "127.0.0.8\r\n";

} // namespace

TEST_F(Lookup, TheToolIsCalledByItsPathAndTheFirstExchangerCounts) {
    answer_with(two_mx);
    std::string failure, host;
    // The tool path is quoted because paths may contain blanks. The log must start with exactly
    // this command line.
    const std::string call = '"' + fwmail::lookup_tool_path() + "\" -timeout=2 -type=mx probe.example";
    {
        fwmail::LookupFiles files(bat, out);
        ASSERT_TRUE(fwmail::run_lookup("probe.example", files, failure)) << failure;
        // The batch file: one line, no end byte after it.
        EXPECT_EQ(read_file(bat), fwmail::lookup_command(fwmail::lookup_tool_path(), "probe.example", out));
        EXPECT_TRUE(file_exists(out)) << out;
        EXPECT_EQ(calls().find(call), 0u) << calls();
        ASSERT_TRUE(fwmail::read_lookup("probe.example", out, host, failure));
        EXPECT_EQ(host, "127.0.0.9");
    }
    // Both files were the lookup's own: both go with it.
    EXPECT_FALSE(file_exists(bat));
    EXPECT_FALSE(file_exists(out));
}

TEST_F(Lookup, ShellMetacharactersInTheDomainRunNothing) {
    answer_with(two_mx);
    std::string marker = dir->path + "\\ran.txt";
    const std::string domains[] = {"x.example&echo>\"" + marker + "\"",
                                   "x.example|echo",
                                   "x.example<in",
                                   "x.example>\"" + marker + "\"",
                                   "x.example^",
                                   "x%PATH%.example",
                                   "\"x.example\"",
                                   "x .example",
                                   "x.example\r\necho>\"" + marker + "\"",
                                   "x.example\necho",
                                   ""};
    for (const auto &d : domains) {
        SCOPED_TRACE(d);
        std::string failure;
        fwmail::LookupFiles files(bat, out);
        EXPECT_FALSE(fwmail::run_lookup(d, files, failure));
        EXPECT_EQ(failure, fwmail::no_exchanger_text(d));
        EXPECT_FALSE(file_exists(bat));
    }
    EXPECT_EQ(calls(), "");
    EXPECT_FALSE(file_exists(marker));
}

TEST_F(Lookup, ExitCodesBelow32EndTheProbe) {
    const std::pair<int, bool> codes[] = {{7, false}, {1, false}, {31, false}, {32, true}, {40, true}};
    // An exit code under 32 makes run_lookup fail with "Error <code>". An exit code of 32 or more
    // lets the probe go on.
    for (const auto &[code, goes_on] : codes) {
        SCOPED_TRACE(code);
        answer_with(two_mx, code);
        std::string failure;
        fwmail::LookupFiles files(bat, out);
        EXPECT_EQ(fwmail::run_lookup("probe.example", files, failure), goes_on);
        if (!goes_on) {
            EXPECT_EQ(failure, "Server probe.example - Error " + std::to_string(code));
        }
    }
}

TEST_F(Lookup, AnExistingBatchFileIsNeverReused) {
    answer_with(two_mx);
    std::string planted = "@echo off\r\necho planted> \"" + dir->path + "\\ran.txt\"\r\n";
    // A batch file already at the path is planted with a command that would leave ran.txt behind
    // if it were executed.
    dir->file("probe.bat", planted);
    std::string failure;
    {
        fwmail::LookupFiles files(bat, out);
        // run_lookup refuses the existing file, reporting Error -1, and made_batch stays false.
        // That is why the destructor leaves the planted file alone.
        EXPECT_FALSE(fwmail::run_lookup("probe.example", files, failure));
        EXPECT_FALSE(files.made_batch);
    }
    EXPECT_EQ(failure, "Server probe.example - Error -1");
    // Neither run nor deleted: the file is not the lookup's.
    EXPECT_EQ(read_file(bat), planted);
    EXPECT_EQ(calls(), "");
    EXPECT_FALSE(file_exists(dir->path + "\\ran.txt"));
}

TEST_F(Lookup, NoExchangerInTheOutputOrNoOutput) {
    // A "can't find" reply, empty output and unreadable bytes without an exchanger line all run
    // fine but yield no host, each with the same fixed message.
    const std::string answers[] = {"*** ns.test can't find probe.example: Non-existent domain\r\n", "",
                                   "\x01\x02garbage\xff mail exchange\r\n"};
    for (const auto &a : answers) {
        answer_with(a);
        std::string failure, host;
        fwmail::LookupFiles files(bat, out);
        ASSERT_TRUE(fwmail::run_lookup("probe.example", files, failure));
        EXPECT_FALSE(fwmail::read_lookup("probe.example", out, host, failure));
        EXPECT_EQ(failure,
                  "Server probe.example - Can not find mail exchanger\r\nMake sure you're connected to "
                  "the internet and check the firewall settings if applicable");
    }
    std::string failure, host;
    // An output file that does not exist is also a failed read.
    EXPECT_FALSE(fwmail::read_lookup("probe.example", dir->path + "\\missing.tmp", host, failure));
}

TEST_F(Lookup, WithoutTheToolTheLookupFindsNothing) {
    DeleteFileA(fwmail::lookup_tool_path().c_str());
    std::string failure, host;
    fwmail::LookupFiles files(bat, out);
    // Even with no tool present, running the batch file reports success. The failure only shows
    // when the output is read.
    ASSERT_TRUE(fwmail::run_lookup("probe.example", files, failure)) << failure;
    EXPECT_FALSE(fwmail::read_lookup("probe.example", out, host, failure));
}
