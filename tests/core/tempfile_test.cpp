// Free names in the temp folder.
#include <gtest/gtest.h>

#include <regex>

#include "core/tovix_tempfile.hpp"
#include "sysfiles.hpp"

using namespace systest;

namespace {
// Waits for the start of a second, so that what follows runs within one.
void start_of_second() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    // Sleeps 20 ms past the next second boundary; at 300 ms it sleeps 720 ms.
    Sleep(1000 - st.wMilliseconds + 20);
}

std::string hhmmss_now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    char b[8];
    // Six digits plus NUL fit in b.
    std::snprintf(b, sizeof b, "%02u%02u%02u", st.wHour, st.wMinute, st.wSecond);
    return b;
}

double cpu_seconds() {
    FILETIME c, e, k, u;
    GetThreadTimes(GetCurrentThread(), &c, &e, &k, &u);
    // FILETIME counts 100-ns units, so dividing by 1e7 gives seconds.
    auto t = [](FILETIME f) { return ((unsigned long long)f.dwHighDateTime << 32 | f.dwLowDateTime) / 1e7; };
    return t(k) + t(u);
}
} // namespace

TEST(Qeltempfile, NameOfTheSecondInTheTempFolder) {
    ScratchDir s("tf");
    // TEMP ends in a backslash here, yet the name shows a single separator.
    EnvVar t("TEMP", s.path + "\\");
    start_of_second();
    std::string now = hhmmss_now();
    EXPECT_EQ(QELTEMPFILE("txt"), s.path + "\\ZN" + now + ".txt");
    EXPECT_EQ(QELTEMPFILE(), s.path + "\\ZN" + now + ".tmp");
    // An empty extension leaves the trailing dot.
    EXPECT_EQ(QELTEMPFILE(""), s.path + "\\ZN" + now + ".");
    // The call only picks a name and creates nothing.
    EXPECT_FALSE(testsupport::file_exists(s.path + "\\ZN" + now + ".txt")); // nothing is created
}

TEST(Qeltempfile, TakenNameWaitsForTheNextSecondWithoutSpinning) {
    ScratchDir s("tw");
    EnvVar t("TEMP", s.path);
    // Escapes the regex metacharacters in the path so it matches literally; "(txt|)" also accepts
    // the bare dot.
    std::regex form(std::regex_replace(s.path, std::regex("[\\\\.^$|()\\[\\]{}*+?]"), "\\$&") +
                    "\\\\ZN([0-9]{6})\\.(txt|)");
    for (const char *ext : {"txt", ""}) {
        start_of_second();
        std::string first = QELTEMPFILE(ext);
        // Creates the file under the first name, so the next call finds that name taken.
        s.file(first.substr(s.path.size() + 1), "x");
        double cpu = cpu_seconds();
        DWORD t0 = GetTickCount();
        std::string second = QELTEMPFILE(ext);
        DWORD waited = GetTickCount() - t0;
        double used = cpu_seconds() - cpu;
        std::smatch m1, m2;
        ASSERT_TRUE(std::regex_match(first, m1, form)) << first;
        ASSERT_TRUE(std::regex_match(second, m2, form)) << second;
        EXPECT_NE(first, second);
        EXPECT_FALSE(testsupport::file_exists(second));
        // substr(4) keeps the seconds digits of HHMMSS.
        int a = std::stoi(m1[1].str().substr(4)), b = std::stoi(m2[1].str().substr(4));
        // Wraps modulo 60, so second 59 is followed by 0.
        EXPECT_EQ((a + 1) % 60, b) << first << " " << second; // the very next second
        EXPECT_GT(waited, 500u);
        // Over 500 ms waited with under 0.2 s of CPU shows the wait sleeps rather than polls.
        EXPECT_LT(used, 0.2) << "the wait used the processor";
    }
}

TEST(Qeltempfile, WithoutATempFolderInTheCurrentOne) {
    // With neither TEMP nor TMP set, the name falls in the current folder as ".\ZNhhmmss.tmp".
    EnvVar t("TEMP", std::nullopt), m("TMP", std::nullopt);
    std::string name = QELTEMPFILE();
    EXPECT_TRUE(std::regex_match(name, std::regex("\\.\\\\ZN[0-9]{6}\\.tmp"))) << name;
}
