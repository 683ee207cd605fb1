// The error report at start and the support request, end to end: the program file started by
// the test, error logs written by the program's own error handler, Wine's mapi32 with the tests'
// provider, and no Outlook (the real road here: the class is not registered).
#include <gtest/gtest.h>

#include <chrono>

#include "drive.hpp"
#include "mail/fwmail_format.hpp"
#include "mailbed.hpp"
#include "winfix.hpp"

using namespace testsupport;
using Lines = std::vector<std::string>;

namespace {

const std::string root = "C:\\tvxstart";
const std::string app = root + "\\app";  // the program's folder
const std::string tmp = root + "\\temp"; // TEMP of the program
const std::string log_path = tmp + "\\QxError.Log";
const std::string mapi_log = root + "\\mapi.log";
const std::string list_file = root + "\\list.txt";

std::string with_commas(unsigned long long n) {
    std::string d = std::to_string(n), out;
    for (size_t i = 0; i < d.size(); ++i) {
        if (i && (d.size() - i) % 3 == 0)
            out += ',';
        out += d[i];
    }
    return out;
}

unsigned long long size_of(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d))
        return 0;
    return (static_cast<unsigned long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

void write_raw(const std::string &path, const std::string &bytes) {
    HANDLE h =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD n = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    CloseHandle(h);
}

class Start : public testing::Test {
protected:
    void SetUp() override {
        mailbed::fresh_dir("tvxstart");
        mailbed::fresh_dir("tvxstart\\app");
        mailbed::fresh_dir("tvxstart\\temp");
        DeleteFileA(mapi_log.c_str());
        DeleteFileA(list_file.c_str());
    }
    // A copy of the program file (or the test build) in the program folder.
    std::string install(const std::string &from, const std::string &name) {
        std::string to = app + "\\" + name;
        EXPECT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE));
        return to;
    }
    std::vector<mailbed::Call> mail() const { return mailbed::calls(mapi_log); }

    mailbed::MapiProvider provider;
    mailbed::Env temp{"TEMP", tmp};
    mailbed::Env tmpvar{"TMP", tmp};
    mailbed::Env mlog{"TOVIX_MAPI_LOG", mapi_log};
};

// The temporary copies of "Tovix.ini" left in the temp folder.
size_t temp_copies() {
    size_t n = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((tmp + "\\ZN*.txt").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do
            ++n;
        while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    return n;
}

// The program ends abnormally and its error handler writes the log of this program file.
void crash(const std::string &exe) {
    Proc p(quote(exe) + " CRASH");
    HWND dlg = drive::wait_dialog("Error " + exe, p.pid(), 30000);
    ASSERT_TRUE(dlg) << "no error dialog";
    drive::click(dlg, "&Quit");
    EXPECT_EQ(p.wait(30000), 1);
}

} // namespace

TEST_F(Start, AnErrorLogOfThisFileIsMailedBeforeTheCommandLineAndDeletedAfterTheWait) {
    const std::string exe = install(helper_exe("crashfix"), "crashfix.exe");
    write_raw(app + "\\Tovix.ini", ""); // empty, still attached
    crash(exe);
    const std::string logged = read_file(log_path);
    ASSERT_NE(logged.find("   Size: " + with_commas(size_of(exe)) + " bytes\r\n"), std::string::npos)
        << logged;

    Proc p(quote(exe) + " -L " + quote(list_file));
    ASSERT_TRUE(wait_until([&] { return !mail().empty(); }, 30000));
    auto seen = std::chrono::steady_clock::now();
    EXPECT_TRUE(file_exists(log_path));   // kept while the mail client may still read it
    EXPECT_FALSE(file_exists(list_file)); // the command line waits for the mail step
    EXPECT_EQ(p.wait(30000), 0);
    auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - seen);
    EXPECT_GE(waited.count(), 4000);
    EXPECT_FALSE(file_exists(log_path));
    EXPECT_TRUE(file_exists(list_file));
    EXPECT_EQ(temp_copies(), 0u); // the copy of "Tovix.ini" went with the log

    auto c = mail();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]["flags"], "9");
    EXPECT_EQ(c[0]["subject"], "Tovix Error Notification");
    EXPECT_EQ(c[0].recips, Lines{"1|Pelvo Support Team|support@tovix.example"});
    ASSERT_EQ(c[0].files.size(), 2u);
    EXPECT_EQ(c[0].files[0], log_path + "|Error.log|-1|" + logged);
    EXPECT_EQ(c[0].files[1].rfind(tmp + "\\ZN", 0), 0u) << c[0].files[1];
    EXPECT_TRUE(c[0].files[1].ends_with(".txt|Tovix.ini|-1|\x1a")) << c[0].files[1];
    const std::string body = c[0]["body"];
    EXPECT_EQ(body.rfind(fwmail::error_report_intro() + "Program      : " + exe +
                             " -L\r\nRelease      : 1.3\r\n"
                             "Error        : " +
                             log_path + "\r\nPC           : ",
                         0),
              0u)
        << body;
    EXPECT_TRUE(body.ends_with("\r\n\r\n"));
}

// A temp folder whose name the code page cannot spell: the error log goes there all the same,
// by the folder's short form, not into the current folder, and the next start offers it.
TEST_F(Start, TheErrorLogGoesIntoATempFolderTheCodePageCannotSpell) {
    const std::wstring folder = L"C:\\tvxstart\\Временные файлы";
    const std::wstring wide_log = folder + L"\\QxError.Log";
    CreateDirectoryW(folder.c_str(), nullptr);
    DeleteFileW(wide_log.c_str());
    WideEnv t(L"TEMP", folder.c_str()), m(L"TMP", folder.c_str());
    const std::string here = "QxError.Log"; // in the current folder, which the programs share
    DeleteFileA(here.c_str());
    const std::string exe = install(helper_exe("crashfix"), "crashfix.exe");
    crash(exe);
    EXPECT_FALSE(file_exists(here));
    const std::string short_log = short_ansi_path(wide_log);
    EXPECT_EQ(short_log.find('?'), std::string::npos) << short_log;
    const std::string logged = read_file(short_log);
    ASSERT_NE(logged.find("   Size: " + with_commas(size_of(exe)) + " bytes\r\n"), std::string::npos)
        << logged;

    Proc p(quote(exe) + " -L " + quote(list_file));
    EXPECT_EQ(p.wait(30000), 0);
    auto c = mail();
    ASSERT_EQ(c.size(), 1u);
    ASSERT_FALSE(c[0].files.empty());
    EXPECT_EQ(c[0].files[0], short_log + "|Error.log|-1|" + logged);
    EXPECT_NE(c[0]["body"].find("Error        : " + short_log + "\r\n"), std::string::npos);
    EXPECT_EQ(GetFileAttributesW(wide_log.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(file_exists(list_file));
    RemoveDirectoryW(folder.c_str());
}

TEST_F(Start, ALogOfAnotherSizeIsLeftAsItIs) {
    const std::string exe = install(tovix_exe(), "tovix.exe");
    const std::string text = "Application\r\n   Size: " + with_commas(size_of(exe) + 1) + " bytes\r\n\x1a";
    write_raw(log_path, text);
    Proc p(quote(exe) + " -L " + quote(list_file));
    EXPECT_EQ(p.wait(30000), 0);
    EXPECT_TRUE(mail().empty());
    EXPECT_EQ(read_file(log_path), text);
    EXPECT_TRUE(file_exists(list_file));
}

TEST_F(Start, AReportNoMailerTookHoldsUpOneStartAndGoesWithTheSupportRequest) {
    const std::string exe = install(tovix_exe(), "tovix.exe");
    write_raw(app + "\\Tovix.ini", "[mail]\r\n");
    const std::string kept = tmp + "\\QxError.Kept";
    const std::string text = "A log without a size\r\n\x1a";
    write_raw(log_path, text);
    {
        // Simple MAPI cannot be loaded by this program file: nothing is shown, nothing is sent
        const std::string key = "Software\\Wine\\AppDefaults\\tvxnomapi.exe\\DllOverrides";
        RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "mapi32", REG_SZ, "", 1);
        const std::string nomapi = install(tovix_exe(), "tvxnomapi.exe");
        Proc p(quote(nomapi) + " -L " + quote(list_file));
        EXPECT_EQ(p.wait(30000), 0);
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\tvxnomapi.exe");
    }
    EXPECT_TRUE(mail().empty());
    EXPECT_EQ(read_file(log_path), text);
    EXPECT_TRUE(file_exists(kept));
    EXPECT_TRUE(file_exists(list_file));
    EXPECT_EQ(temp_copies(), 0u);
    // the same log is not offered again, though a mail client would take it now
    Proc again(quote(exe) + " UNINSTALL");
    EXPECT_EQ(again.wait(30000), 0);
    EXPECT_TRUE(mail().empty());

    // a new error's log is offered; a mail client's error box holds up that start only
    const std::string second = "Another error\r\n\x1a";
    write_raw(log_path, second);
    {
        mailbed::Env err("TOVIX_MAPI_RESULT", "26");
        Proc p(quote(exe) + " -K " + unique_token("nomatch"));
        HWND box = drive::wait_dialog("Tovix 1.3", p.pid(), 30000);
        ASSERT_TRUE(box) << "no MAPI error box";
        EXPECT_EQ(drive::box_text(box), "MAPI E-Mail error 26");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(p.wait(30000), 0);
        ASSERT_EQ(mail().size(), 1u);
        for (int run = 0; run < 2; ++run) {
            Proc q(quote(exe) + " -K " + unique_token("nomatch"));
            EXPECT_EQ(q.wait(30000), 0);
        }
        EXPECT_EQ(mail().size(), 1u);
    }
    EXPECT_EQ(read_file(log_path), second);
    EXPECT_EQ(temp_copies(), 0u);

    // the support request takes the kept log along, and leaves it in place
    DeleteFileA(mapi_log.c_str());
    Proc contact(quote(exe) + " CONTACT");
    EXPECT_EQ(contact.wait(30000), 0);
    auto c = mail();
    ASSERT_EQ(c.size(), 1u);
    ASSERT_EQ(c[0].files.size(), 3u);
    EXPECT_EQ(c[0]["subject"], "Tovix Support Request");
    EXPECT_EQ(c[0].files[2], log_path + "|Error.log|-1|" + second);
    EXPECT_EQ(read_file(log_path), second);

    // once a mail client takes a new error's report (the user's cancel counts), log and record go
    DeleteFileA(mapi_log.c_str());
    write_raw(log_path, text);
    mailbed::Env cancel("TOVIX_MAPI_RESULT", "1");
    Proc p(quote(exe) + " UNINSTALL");
    EXPECT_EQ(p.wait(30000), 0);
    EXPECT_EQ(mail().size(), 1u);
    EXPECT_FALSE(file_exists(log_path));
    EXPECT_FALSE(file_exists(kept));
    EXPECT_EQ(temp_copies(), 0u);
}

namespace {
// The error log the program's handler wrote when the process ran out of memory in one of the
// crash fixture's routines (after its Quit).
std::string log_of_fault(const std::string &exe, const std::string &how) {
    Proc p(quote(exe) + " " + how);
    HWND dlg = drive::wait_dialog("Error " + exe, p.pid(), 30000);
    EXPECT_TRUE(dlg) << "no error dialog";
    if (!dlg)
        return "";
    drive::click(dlg, "&Quit");
    EXPECT_EQ(p.wait(30000), 1);
    return read_file(log_path);
}
} // namespace

TEST_F(Start, ASetupStringAndAPasswordFieldNeverShowInTheLog) {
    const std::string exe = install(helper_exe("crashfix"), "crashfix.exe");
    std::string log = log_of_fault(exe, "SPLIT");
    EXPECT_NE(log.find("\r\n   LISTASARRAY\r\n     Param   1:    C    ********\r\n"
                       "     Param   2:    C    \"|\"\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\r\n     Param   6:    C    ********\r\n"), std::string::npos) << log; // QELSENDMAIL
    EXPECT_EQ(log.find("alice"), std::string::npos) << log;
    EXPECT_EQ(log.find("127.0.0.1|"), std::string::npos) << log;

    DeleteFileA(log_path.c_str());
    log = log_of_fault(exe, "PASSWORD");
    EXPECT_NE(log.find("\r\n   TGET:NEW\r\n     Param   1:    N    5\r\n     Param   2:    N    5\r\n"
                       "     Param   3:    C    ********\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Sw0rdf1sh"), std::string::npos) << log;
}

TEST_F(Start, KillWithAMatchingLogMailsFirstAndClosesAfter) {
    const std::string exe = install(tovix_exe(), "tovix.exe");
    write_raw(log_path, "Error 3800.11.0\r\n\r\nContact Support\x1a");
    const std::string token = unique_token("mailkill");
    Fixture fx({"close:show:" + token});
    mailbed::Env probe("TOVIX_MAPI_PROBE", token);
    Proc p(quote(exe) + " -K " + token);
    EXPECT_EQ(p.wait(30000), 0);
    auto c = mail();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0]["probe"], "1"); // the window was still open when the mail went
    EXPECT_FALSE(window_open(token));
    EXPECT_EQ(fx.closes_of(token), 1);
}

TEST_F(Start, ContactComposesTheSupportRequest) {
    const std::string exe = install(tovix_exe(), "tovix.exe");
    write_raw(app + "\\Tovix.ini", "[mail]\r\nuser=ann\r\n");
    Proc p(quote(exe) + " CONTACT");
    ASSERT_TRUE(wait_until([&] { return !mail().empty(); }, 30000));
    auto c = mail();
    ASSERT_EQ(c.size(), 1u);
    ASSERT_EQ(c[0].files.size(), 2u);
    std::string cfg = c[0].files[0].substr(0, c[0].files[0].find('|'));
    std::string ini = c[0].files[1].substr(0, c[0].files[1].find('|'));
    EXPECT_TRUE(file_exists(cfg));
    EXPECT_EQ(p.wait(30000), 0);
    EXPECT_FALSE(file_exists(cfg));
    EXPECT_FALSE(file_exists(ini));

    EXPECT_EQ(c[0]["flags"], "9");
    EXPECT_EQ(c[0]["subject"], "Tovix Support Request");
    EXPECT_EQ(c[0]["body"], fwmail::support_body(""));
    EXPECT_EQ(c[0].recips, Lines{"1|Tovix Support Team|support@tovix.example"});
    EXPECT_EQ(c[0].files[1], ini + "|Tovix.ini|-1|[mail]\r\nuser=ann\r\n\x1a");
    const std::string head = cfg + "|Rel-File.cfg|-1|Program      : " + exe +
                             " CONTACT\r\nRelease      : 1.3\r\nStatus       : Running\r\nPC           : ";
    EXPECT_EQ(c[0].files[0].rfind(head, 0), 0u) << c[0].files[0];
    EXPECT_TRUE(c[0].files[0].ends_with("\r\n\r\n\x1a"));

    // a settings file of blanks and line ends is not attached
    DeleteFileA(mapi_log.c_str());
    write_raw(app + "\\Tovix.ini", "  \r\n\t\r\n");
    Proc q(quote(exe) + " contacts");
    EXPECT_EQ(q.wait(30000), 0);
    ASSERT_EQ(mail().size(), 1u);
    ASSERT_EQ(mail()[0].files.size(), 1u);
}

namespace {
// The Windows version the prefix reports (to the version query and to WMI): Wine takes it from
// the registry's CurrentVersion when no version is set for the program. The prefix's own comes
// back after.
class WindowsVersion {
public:
    explicit WindowsVersion(const std::string &version) {
        had_ = get("CurrentVersion", version_) && get("CurrentBuildNumber", build_);
        set(version);
        put("CurrentBuildNumber", "30000");
    }
    ~WindowsVersion() {
        if (had_) {
            put("CurrentVersion", version_);
            put("CurrentBuildNumber", build_);
        }
    }
    void set(const std::string &version) { put("CurrentVersion", version); }

private:
    static constexpr const char *kKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";
    static bool get(const char *name, std::string &out) {
        char buf[64];
        DWORD size = sizeof buf;
        if (RegGetValueA(HKEY_LOCAL_MACHINE, kKey, name, RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS)
            return false;
        out = buf;
        return true;
    }
    static void put(const char *name, const std::string &v) {
        RegSetKeyValueA(HKEY_LOCAL_MACHINE, kKey, name, REG_SZ, v.c_str(), DWORD(v.size() + 1));
    }
    std::string version_, build_;
    bool had_ = false;
};
} // namespace

TEST_F(Start, AboveWindows11TheStopIsShownMailedAndTheCommandLineIgnored) {
    const std::string exe = install(tovix_exe(), "tovix.exe");
    WindowsVersion v("12.0");
    {
        Proc p(quote(exe) + " -L " + quote(list_file));
        HWND box = drive::wait_dialog("Tovix 1.3", p.pid(), 30000);
        ASSERT_TRUE(box) << "no stop box";
        EXPECT_EQ(drive::box_text(box), "Error 3800.11.0\r\n\r\nContact Support");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(p.wait(30000), 0);
    }
    EXPECT_FALSE(file_exists(list_file));
    auto c = mail();
    ASSERT_EQ(c.size(), 1u);
    ASSERT_FALSE(c[0].files.empty());
    EXPECT_EQ(c[0].files[0], log_path + "|Error.log|-1|Error 3800.11.0\r\n\r\nContact Support\x1a");
    EXPECT_FALSE(file_exists(log_path));

    // 11.0 is no reason to stop
    DeleteFileA(mapi_log.c_str());
    v.set("11.0");
    Proc p(quote(exe) + " -L " + quote(list_file));
    EXPECT_EQ(p.wait(30000), 0);
    EXPECT_TRUE(file_exists(list_file));
    EXPECT_TRUE(mail().empty());
}
