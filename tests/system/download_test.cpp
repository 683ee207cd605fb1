// DOWNWGET with the test's stand-in download tool.
#include <gtest/gtest.h>

#include "rt/args.hpp"
#include "sysfiles.hpp"
#include "system/fwie.hpp"

using namespace systest;
using testsupport::file_exists;
using testsupport::helper_exe;
using testsupport::read_file;

namespace {
// A temp folder of its own, the tool in the program's folder (the test's), a current folder
// elsewhere, and the tool's behaviour.
struct Download : testing::Test {
    ScratchDir temp{"dw"}, elsewhere{"de"};
    std::string record = temp.path + "\\record.txt";
    // TEMP points at the scratch folder, where downloads are expected to land; TVX_WGET_RECORD
    // names the file the tool writes its command line, arguments and current folder to.
    EnvVar t{"TEMP", temp.path}, r{"TVX_WGET_RECORD", record};
    // Each test sets these only when it needs that behaviour, and emplace replaces an earlier
    // value between cases.
    std::optional<EnvVar> log, exit_code, nofile;
    KeepDir keep;

    void SetUp() override {
        // The first argument is taken as the program's path, which puts the program's folder where
        // the test helpers live.
        rt::set_args({helper_exe("system_units")});
        SetCurrentDirectoryA(elsewhere.path.c_str());
    }
    void TearDown() override { rt::set_args({}); }
    std::int64_t run(const std::string &url) {
        std::int64_t n = DOWNWGET(url);
        // DOWNWGET runs the tool in the temp folder, and this checks the current folder is put
        // back whatever the result.
        EXPECT_EQ(current_dir(), elsewhere.path) << url; // on every way out
        return n;
    }
    bool tool_ran() const { return file_exists(record); }
};
} // namespace

TEST_F(Download, CommandLineFolderAndLength) {
    log.emplace("TVX_WGET_LOG",
                "Resolving...\r\nLength: 1234 (1.2K) [application/zip]\r\nSaving to: file.zip\r\n");
    EXPECT_EQ(run("http://127.0.0.1/file.zip"), 1234);
    std::string rec = read_file(record);
    // The tool path and the address are quoted, and -N and "-o wget.out" surround the address.
    EXPECT_NE(rec.find("cmd=\"" + helper_exe("wget") + "\" -N \"http://127.0.0.1/file.zip\" -o wget.out\n"),
              std::string::npos)
        << rec;
    EXPECT_NE(rec.find("cwd=" + temp.path + "\n"), std::string::npos) << rec;
    EXPECT_EQ(read_file(temp.path + "\\file.zip"), "downloaded");
    EXPECT_TRUE(file_exists(temp.path + "\\wget.out")); // the log stays
}

TEST_F(Download, LengthAsTheLogWritesIt) {
    struct Case {
        const char *log;
        std::int64_t want;
    };
    // "1,234,567" yields 1, so the number stops at the first comma; "unspecified" or no Length
    // line gives 0.
    const Case cases[] = {
        {"Length: 1,234,567 (1.2M) [application/zip]\r\n", 1},
        {"Length: unspecified [text/html]\r\n", 0},
        {"200 OK\r\n", 0},
    };
    for (const auto &c : cases) {
        log.emplace("TVX_WGET_LOG", c.log);
        EXPECT_EQ(run("http://127.0.0.1/file.zip"), c.want) << c.log;
    }
}

// A '?' address is saved as get.php@id=1 and renamed to the part before '?', replacing the older
// get.php.
TEST_F(Download, QuestionMarkDownloadIsRenamed) {
    log.emplace("TVX_WGET_LOG", "Length: 42 [text/plain]\r\n");
    temp.file("get.php", "older");
    EXPECT_EQ(run("http://127.0.0.1/get.php?id=1"), 42);
    EXPECT_EQ(read_file(temp.path + "\\get.php"), "downloaded");
    EXPECT_FALSE(file_exists(temp.path + "\\get.php@id=1"));
}

TEST_F(Download, NoFileToRenameGivesMinusOne) {
    log.emplace("TVX_WGET_LOG", "Length: 42\r\n");
    nofile.emplace("TVX_WGET_NOFILE", "1");
    // With TVX_WGET_NOFILE the tool writes no file, so the rename fails and gives -1 even though
    // the tool ran.
    EXPECT_EQ(run("http://127.0.0.1/get.php?id=1"), -1);
    EXPECT_TRUE(tool_ran());
    // a name that would leave the temp folder is not looked for
    nofile.reset();
    EXPECT_EQ(run("http://127.0.0.1/..\\..\\x?id=1"), -1);
}

TEST_F(Download, ExitCodesOfTheTool) {
    log.emplace("TVX_WGET_LOG", "Length: 9\r\n");
    struct Case {
        const char *code;
        std::int64_t want;
    };
    // Exit codes 1, 8 and 31 give 0, while 0, 32 and 40 keep the logged length 9.
    const Case cases[] = {{"0", 9}, {"1", 0}, {"8", 0}, {"31", 0}, {"32", 9}, {"40", 9}};
    for (const auto &c : cases) {
        exit_code.emplace("TVX_WGET_EXIT", c.code);
        EXPECT_EQ(run("http://127.0.0.1/f.txt"), c.want) << c.code;
    }
}

TEST_F(Download, RefusedAddressesDoNotRunTheTool) {
    log.emplace("TVX_WGET_LOG", "Length: 9\r\n");
    // Quotes, line breaks and control bytes are refused before the tool starts, returning 0.
    for (const char *url : {"http://127.0.0.1/a\"b", "http://127.0.0.1/a\" -O x.exe \"",
                            "http://127.0.0.1/a\r\nb", "http://127.0.0.1/\x01"}) {
        EXPECT_EQ(run(url), 0) << url;
        EXPECT_FALSE(tool_ran()) << url;
    }
}

TEST_F(Download, AnAddressEndingInABackslashKeepsTheOutputOption) {
    log.emplace("TVX_WGET_LOG", "Length: 9\r\n");
    // Under the usual Windows argument rules a backslash before a closing quote escapes it, which
    // would merge "-o wget.out" into the address; the record must show exactly four arguments.
    for (std::string url : {"http://127.0.0.1/dir\\", "http://127.0.0.1/a\\\\", "http://127.0.0.1/a b\\"}) {
        // The result must be 9, not 77, so the old log is not read in place of the new one.
        temp.file("wget.out", "Length: 77\r\n"); // a log left by an earlier download
        DeleteFileA(record.c_str());
        EXPECT_EQ(run(url), 9) << url;
        const std::string rec = read_file(record);
        EXPECT_NE(rec.find("arg1=-N\narg2=" + url + "\narg3=-o\narg4=wget.out\n"), std::string::npos) << rec;
        EXPECT_EQ(rec.find("arg5="), std::string::npos) << rec;
    }
}

TEST_F(Download, ToolOnlyFromTheProgramsFolder) {
    log.emplace("TVX_WGET_LOG", "Length: 9\r\n");
    // the program's folder without the tool, and one in the temp folder
    ScratchDir prog("dp");
    rt::set_args({prog.path + "\\Tovix.exe"});
    // The tool exists only in the temp folder, not beside the program, so it is not run.
    ASSERT_TRUE(CopyFileA(helper_exe("wget").c_str(), (temp.path + "\\wget.exe").c_str(), FALSE));
    EXPECT_EQ(run("http://127.0.0.1/f.txt"), 0);
    EXPECT_FALSE(tool_ran());
    // with the tool beside the program, and blanks in its path
    std::string spaced = prog.dir("with blanks");
    ASSERT_TRUE(CopyFileA(helper_exe("wget").c_str(), (spaced + "\\wget.exe").c_str(), FALSE));
    rt::set_args({spaced + "\\Tovix.exe"});
    EXPECT_EQ(run("http://127.0.0.1/f.txt"), 9);
    EXPECT_NE(read_file(record).find("cmd=\"" + spaced + "\\wget.exe\" -N"), std::string::npos)
        << read_file(record);
}
