// Folders and paths on the real file system and registry of the prefix.
#include <gtest/gtest.h>

#include <regex>

#include "kit/sys/files.hpp"
#include "rt/file.hpp"
#include "sysfiles.hpp"
#include "system/fwvarie.hpp"

using namespace systest;
using testsupport::helper_exe;
using testsupport::quote;
using testsupport::read_file;
using testsupport::wait_until;

// TEMP is used when it names an existing folder, hidden or not. A missing folder or a file in TEMP
// gives "." without asking TMP, while an unset, empty or blank TEMP hands over to TMP. One
// trailing backslash is cut, so "C:\" becomes "C:". A trailing "/" stays in the result even though
// the folder test accepts it, and wildcards name no folder.
TEST(Qeltempdir, TempThenTmpAndOnlyExistingFolders) {
    ScratchDir a("tA"), b("tB");
    std::string hidden = a.dir("hid");
    // The hidden folder must still be taken as a temp folder, as its case below expects.
    SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
    std::string file = a.file("plain.txt");
    using Opt = std::optional<std::string>;
    struct Case {
        Opt temp, tmp;
        std::string want;
    };
    const Case cases[] = {
        {a.path + "\\", b.path, a.path},          // one trailing backslash removed
        {a.path + "\\\\", b.path, a.path + "\\"}, // of two, one stays
        {a.path, Opt(), a.path},
        {Opt(), b.path + "\\", b.path},      // TEMP unset: TMP
        {"", b.path, b.path},                // TEMP empty
        {" \t", b.path, b.path},             // TEMP blank
        {a.path + "\\missing", b.path, "."}, // TMP is not asked when TEMP is set
        {Opt(), Opt(), "."},
        {Opt(), " ", "."},
        {Opt(), b.path + "\\missing", "."},
        {file, b.path, "."},                                      // a file is no folder
        {hidden, b.path, hidden},                                 // hidden folders count
        {a.path + "/", b.path, a.path + "/"},                     // the folder test ignores one "/"
        {a.path.substr(0, a.path.size() - 2) + "*", b.path, "."}, // wildcards name no folder
        {a.path.substr(0, a.path.size() - 1) + "?", b.path, "."},
        {"C:\\", b.path, "C:"},
    };
    for (const auto &c : cases) {
        // An empty optional stands for an unset variable in that case.
        EnvVar t("TEMP", c.temp), m("TMP", c.tmp);
        EXPECT_EQ(QELTEMPDIR(), c.want) << c.temp.value_or("<unset>") << " | " << c.tmp.value_or("<unset>");
    }
}

// A temp folder whose name the code page cannot spell is taken by its short form, which names
// that very folder; TMP is read the same way, and a missing folder is still no temp folder.
TEST(Qeltempdir, FolderNamesOutsideTheCodePage) {
    ScratchDir s("tU");
    const std::wstring base(s.path.begin(), s.path.end());
    // Each folder is made through the wide API. Both TEMP and, with TEMP unset, TMP must then lead
    // to the folder's short ANSI path.
    for (const wchar_t *name : {L"Временные файлы", L"日本語のメモ", L"Ελληνικά"}) {
        const std::wstring folder = base + L"\\" + name;
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        for (bool by_tmp : {false, true}) {
            const std::wstring given = folder + L"\\";
            // With by_tmp, TEMP is left unset, so TMP alone supplies the folder.
            testsupport::WideEnv t(L"TEMP", by_tmp ? nullptr : given.c_str()), m(L"TMP", given.c_str());
            const std::string dir = QELTEMPDIR();
            EXPECT_EQ(dir, testsupport::short_ansi_path(folder));
            // A file made through that name is in the folder.
            const std::string made = s.file("x"), probe = dir + "\\probe.txt";
            ASSERT_TRUE(CopyFileA(made.c_str(), probe.c_str(), FALSE)) << dir;
            EXPECT_TRUE(DeleteFileW((folder + L"\\probe.txt").c_str()));
        }
        // TEMP names a missing subfolder while TMP is a real folder; the result is still ".",
        // since TMP is not read when TEMP is set.
        const std::wstring missing = folder + L"\\missing";
        testsupport::WideEnv t(L"TEMP", missing.c_str()), m(L"TMP", folder.c_str());
        EXPECT_EQ(QELTEMPDIR(), ".");
        // Removal needs an empty folder, so it also shows that no probe file was left behind.
        EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
    }
}

// The folder part runs up to and including the last backslash. A name without a backslash, a
// drive-relative "C:name" or a path with forward slashes only gives an empty text.
TEST(Estraipath, FolderPartWithItsBackslash) {
    struct Case {
        const char *file, *want;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Tovix\\Tovix.exe", "C:\\Program Files\\Tovix\\"},
        {"C:\\Tovix.exe", "C:\\"},
        {"C:\\dir\\", "C:\\dir\\"},
        {"\\\\server\\share\\f.txt", "\\\\server\\share\\"},
        {"Tovix.exe", ""},
        {"C:Tovix.exe", ""},
        {"dir/sub/file", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ESTRAIPATH(c.file), c.want) << c.file;
}

// The result ends in exactly one backslash. The root and a folder set with a trailing backslash
// are not doubled, while a folder set without one gets it.
TEST(Qelcurpath, DriveFolderAndOneTrailingBackslash) {
    KeepDir keep;
    ScratchDir s("cp");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    EXPECT_EQ(QELCURPATH(), "C:\\");
    ASSERT_TRUE(SetCurrentDirectoryA(s.path.c_str()));
    EXPECT_EQ(QELCURPATH(), s.path + "\\");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\windows\\"));
    EXPECT_EQ(QELCURPATH(), "C:\\windows\\");
}

// The listed folder holds a hidden file and a folder named sub.txt. The current folder is moved
// elsewhere, to show that QELDIRECTORY returns to it.
TEST(Qeldirectory, ListsAndKeepsTheCurrentFolder) {
    KeepDir keep;
    ScratchDir s("dl"), elsewhere("el");
    s.file("a.txt", "12345");
    s.file("b.txt");
    s.file("c.log");
    std::string h = s.file("h.txt");
    SetFileAttributesA(h.c_str(), FILE_ATTRIBUTE_HIDDEN);
    s.dir("sub.txt");
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.path.c_str()));

    auto names = [](const std::vector<rt::DirEntry> &rows) {
        std::string n;
        for (auto &r : rows)
            n += r.name + ";";
        return n;
    };
    struct Case {
        std::string attr;
        bool dirs_only, full;
        std::string want;
    };
    std::string p = s.path + "\\";
    // Attribute letters widen the plain listing in either case: "H" adds hidden files, and "d" or
    // "D" adds folders. dirs_only keeps folders alone, and full puts the folder and its backslash
    // before each name.
    const Case cases[] = {
        {"", false, false, "a.txt;b.txt;"},
        {"", false, true, p + "a.txt;" + p + "b.txt;"},
        {"H", false, false, "a.txt;b.txt;h.txt;"},
        {"d", false, false, "a.txt;b.txt;sub.txt;"},
        {"", true, true, p + "sub.txt;"},
        {"HD", false, true, p + "a.txt;" + p + "b.txt;" + p + "h.txt;" + p + "sub.txt;"},
    };
    for (const auto &c : cases) {
        auto rows = QELDIRECTORY(s.path + "\\*.txt", c.attr, c.dirs_only, c.full);
        // Rows are sorted by name because only their contents, not their order, are checked.
        std::sort(rows.begin(), rows.end(), [](auto &x, auto &y) { return x.name < y.name; });
        EXPECT_EQ(names(rows), c.want) << c.attr << c.dirs_only << c.full;
        EXPECT_EQ(current_dir(), elsewhere.path) << c.attr << c.dirs_only << c.full;
    }
    // the listing itself moves to the mask's folder, which is why the function goes back
    rt::directory(s.path + "\\*.txt", "", false, true);
    EXPECT_EQ(current_dir(), s.path);

    // A mask naming one file lists one row: size 5 from "12345", today's date, a time as hh:mm:ss
    // and attribute "A" for a newly written file.
    auto rows = QELDIRECTORY(s.path + "\\a.txt");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size, 5u);
    EXPECT_EQ(rows[0].date, rt::today());
    EXPECT_TRUE(std::regex_match(rows[0].time, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        << rows[0].time;
    EXPECT_EQ(rows[0].attr, "A");
    // A mask that matches nothing gives an empty list.
    EXPECT_TRUE(QELDIRECTORY(s.path + "\\none*").empty());
}

// The date is compared with today read both before and after, so a run across midnight still
// passes. An empty listing with attribute letters "HSD" afterwards shows that the probe file was
// removed.
TEST(Daterad, DateOfAFileWrittenNowAndNoProbeLeft) {
    ScratchDir s("dr");
    EnvVar t("TEMP", s.path);
    rt::Date before = rt::today();
    rt::Date d = DATERAD();
    rt::Date after = rt::today();
    EXPECT_TRUE(d == before || d == after);
    EXPECT_TRUE(rt::directory(s.path + "\\*.*", "HSD").empty());
    // an unusable temp folder is the current one, where the probe can be written too
    KeepDir keep;
    SetCurrentDirectoryA(s.path.c_str());
    EnvVar missing("TEMP", s.path + "\\missing");
    // Only that a date is given is checked here, and again that the probe file is gone.
    EXPECT_FALSE(DATERAD().empty());
    EXPECT_TRUE(rt::directory(s.path + "\\*.*", "HSD").empty());
}

// The expected path is read from the user's Shell Folders key; a blank, empty or unknown name
// gives an empty text. The value written below is sizeof with_nuls bytes long: the literal's own
// terminator plus two more NULs. The result must stop at the first NUL.
TEST(Getstdwinpath, ShellFoldersOfTheUser) {
    const char *key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    char desk[MAX_PATH] = {};
    DWORD size = sizeof desk;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, key, "Desktop", RRF_RT_REG_SZ, nullptr, desk, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(GETDESKTOPPATH(), desk);
    EXPECT_EQ(GETSTDWINPATH("Desktop"), desk);
    EXPECT_EQ(GETSTDWINPATH(" "), "");
    EXPECT_EQ(GETSTDWINPATH(""), "");
    EXPECT_EQ(GETSTDWINPATH("TovixNoSuchFolder"), "");
    static const char with_nuls[] = "C:\\Tovix\\x\0\0";
    RegSetKeyValueA(HKEY_CURRENT_USER, key, "TovixTestFolder", REG_SZ, with_nuls, sizeof with_nuls);
    EXPECT_EQ(GETSTDWINPATH("TovixTestFolder"), "C:\\Tovix\\x");
    // Deleted afterwards, so the user's key is left as it was.
    RegDeleteKeyValueA(HKEY_CURRENT_USER, key, "TovixTestFolder");
}

// argrec records its command line and show state into the file named as its first argument. Hiding
// must give SW_HIDE also when elevation is asked.
TEST(Qelexecute, OpensWithParametersShownOrHidden) {
    ScratchDir s("ex");
    struct Case {
        bool hide, elevate;
        int show;
    };
    const Case cases[] = {{false, false, SW_SHOWNORMAL}, {true, false, SW_HIDE}, {true, true, SW_HIDE}};
    int n = 0;
    for (const auto &c : cases) {
        std::string out = s.path + "\\rec" + std::to_string(++n) + ".txt";
        QELEXECUTE(helper_exe("argrec"), quote(out) + " one two", c.hide, c.elevate);
        // The started program runs on its own, so its file is polled until the "show=" line
        // appears.
        ASSERT_TRUE(wait_until([&] { return read_file(out).find("show=") != std::string::npos; }))
            << c.hide << c.elevate;
        std::string rec = read_file(out);
        EXPECT_NE(rec.find(quote(out) + " one two"), std::string::npos) << rec;
        EXPECT_NE(rec.find("show=" + std::to_string(c.show)), std::string::npos) << rec;
    }
}

// LISDIR accepts a folder with or without one trailing separator of either kind, and the root of
// C:. It refuses a file, a wildcard and an empty path.
TEST(KitFolders, LisdirAndCtempfile) {
    ScratchDir s("kf");
    std::string f = s.file("x.txt");
    EXPECT_TRUE(kit::LISDIR(s.path));
    EXPECT_TRUE(kit::LISDIR(s.path + "\\"));
    EXPECT_TRUE(kit::LISDIR(s.path + "/"));
    EXPECT_FALSE(kit::LISDIR(f));
    EXPECT_FALSE(kit::LISDIR(s.path + "\\*"));
    EXPECT_FALSE(kit::LISDIR(""));
    EXPECT_TRUE(kit::LISDIR("C:\\"));

    std::string dir = s.path + "\\";
    std::string a = kit::CTEMPFILE(dir, "tmp");
    // Regex signs in the folder path are escaped so that it matches literally, followed by digits
    // and ".tmp".
    EXPECT_TRUE(std::regex_match(
        a,
        std::regex(std::regex_replace(dir, std::regex("[\\\\.^$|()\\[\\]{}*+?]"), "\\$&") + "[0-9]+\\.tmp")))
        << a;
    // CTEMPFILE only returns a name; no file is made under it.
    EXPECT_FALSE(testsupport::file_exists(a));
    std::string b = kit::CTEMPFILE(dir, "tmp");
    EXPECT_NE(a, b); // never the same name twice, even within one tick
    s.file(b.substr(dir.size()));
    // c must differ from b, which now exists as a file, and must not exist itself.
    std::string c = kit::CTEMPFILE(dir, "tmp");
    EXPECT_NE(c, b);
    EXPECT_FALSE(testsupport::file_exists(c));
}
