// The ticket through the prefix's volume serial, and the PC information block on this machine.
#include <gtest/gtest.h>

#include "kit/version.hpp"
#include "mail/fwmail.hpp"
#include "proc.hpp"
#include "rt/env.hpp"
#include "system/fwie.hpp"
#include "system/fwvarie.hpp"

namespace {

// Wine takes drive C:'s serial from this file; the prefix's own comes back after.
class VolumeSerial {
public:
    VolumeSerial() : had_(rt::read_whole_file(kFile, before_)) {}
    ~VolumeSerial() {
        if (had_)
            write(before_);
        else
            DeleteFileA(kFile);
    }
    void set(const std::string &hex) { write(hex + "\n"); }

private:
    static void write(const std::string &text) {
        SetFileAttributesA(kFile, FILE_ATTRIBUTE_NORMAL);
        HANDLE h = CreateFileA(kFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD n = 0;
        WriteFile(h, text.data(), DWORD(text.size()), &n, nullptr);
        CloseHandle(h);
    }
    static constexpr const char *kFile = "C:\\.windows-serial";
    std::string before_;
    bool had_;
};

std::vector<std::string> lines_of(const std::string &block) {
    std::vector<std::string> out;
    for (size_t pos = 0, eol; (eol = block.find("\r\n", pos)) != std::string::npos; pos = eol + 2)
        out.push_back(block.substr(pos, eol - pos));
    return out;
}

} // namespace

TEST(Serial, TicketsOfTheVolumeSerial) {
    VolumeSerial serial;
    struct Case {
        const char *hex;
        std::int32_t n;
        const char *ticket;
    };
    const Case cases[] = {{"0000abcd", 0xabcd, "43981"},
                          {"7fffffff", 2147483647, "2147483647"},
                          {"80000000", std::int32_t(0x80000000u), "-1"},
                          {"ffffffff", -1, "2147483646"}};
    for (const Case &c : cases) {
        serial.set(c.hex);
        EXPECT_EQ(NOLDSERHD(), c.n) << c.hex;
        EXPECT_EQ(NOLDSERHD("C:\\"), c.n) << c.hex;
        EXPECT_EQ(QELSERIAL(), c.ticket) << c.hex;
        EXPECT_EQ(QELSERIAL("C:\\"), c.ticket) << c.hex;
    }
    // no such root: the serial stays 0 instead of whatever the stack held
    EXPECT_EQ(NOLDSERHD("Q:\\nowhere\\"), 0);
    EXPECT_EQ(QELSERIAL("Q:\\nowhere\\"), "0");
}

TEST(PcInfo, BlockOnThisMachine) {
    VolumeSerial serial;
    serial.set("00012345");
    const std::string block = QELPCINFO("Status       : Running");
    ASSERT_EQ(block.substr(block.size() - 4), "\r\n\r\n");
    std::vector<std::string> l = lines_of(block);
    ASSERT_EQ(l.size(), 12u);
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    char pc[64];
    DWORD n = sizeof pc;
    GetComputerNameA(pc, &n);
    EXPECT_EQ(l[0], "Program      : " + std::string(exe) + " ");
    EXPECT_EQ(l[1], "Release      : 1.3");
    EXPECT_EQ(l[2], "Status       : Running");
    EXPECT_EQ(l[3], "PC           : " + std::string(pc, n));
    EXPECT_EQ(l[4], "IP           : " + QELMYIP());
    EXPECT_EQ(l[5], "NICs         : " + QELNETCARDID());
    EXPECT_EQ(l[6], "Ticket       : 74565");
    EXPECT_EQ(l[7], "Local Path   : " + rt::cur_drive() + ":\\" + rt::cur_dir() + "\\");
    EXPECT_EQ(l[8], "Tovix Path   : " + ESTRAIPATH(exe));
    EXPECT_EQ(l[9], "Windows Path : " + kit::GETWINDIR());
    EXPECT_EQ(l[10].rfind("Windows vers.: " + QELWINVER(), 0), 0u) << l[10];
    EXPECT_EQ(l[11], "");
}
