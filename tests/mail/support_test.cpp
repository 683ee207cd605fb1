// The ticket through the prefix's volume serial, and the PC information block on this machine.
#include <gtest/gtest.h>

#include "kit/sys/version.hpp"
#include "mail/fwmail.hpp"
#include "proc.hpp"
#include "rt/args.hpp"
#include "rt/env.hpp"
#include "rt/exit.hpp"
#include "system/fwie.hpp"
#include "system/fwvarie.hpp"

namespace {

// The serial the prefix's session was started with (serial.sh), as hex text.
std::string serial_hex() {
    // The buffer starts empty, so an unset variable gives empty text, which matches no row of
    // k_serials and makes the known check fail.
    char buf[32] = "";
    GetEnvironmentVariableA("TOVIX_SERIAL", buf, sizeof buf);
    return buf;
}

// Each row pairs the serial as hex text with the signed value NOLDSERHD must return and the ticket
// QELSERIAL must return; a negative serial is expected as the serial plus 2147483647, so INT_MIN
// gives -1 and -1 gives 2147483646.
const struct {
    const char *hex;
    std::int32_t n;
    const char *ticket;
} k_serials[] = {{"0000abcd", 0xabcd, "43981"},
                 {"7fffffff", 2147483647, "2147483647"},
                 {"80000000", std::int32_t(0x80000000u), "-1"},
                 {"ffffffff", -1, "2147483646"}};

// Splits on CRLF only and drops any text after the last CRLF, so a block ending in two CRLFs
// yields a final empty element: "a", CRLF, CRLF gives the pieces "a" and "".
std::vector<std::string> lines_of(const std::string &block) {
    std::vector<std::string> out;
    for (size_t pos = 0, eol; (eol = block.find("\r\n", pos)) != std::string::npos; pos = eol + 2)
        out.push_back(block.substr(pos, eol - pos));
    return out;
}

} // namespace

TEST(Serial, TicketsOfTheVolumeSerial) {
    const std::string hex = serial_hex();
    bool known = false;
    for (const auto &c : k_serials) {
        if (hex != c.hex)
            continue;
        known = true;
        EXPECT_EQ(NOLDSERHD(), c.n) << c.hex;
        EXPECT_EQ(NOLDSERHD("C:\\"), c.n) << c.hex;
        EXPECT_EQ(QELSERIAL(), c.ticket) << c.hex;
        EXPECT_EQ(QELSERIAL("C:\\"), c.ticket) << c.hex;
    }
    EXPECT_TRUE(known) << "serial " << hex;
    // no such root: the serial stays 0 instead of whatever the stack held
    EXPECT_EQ(NOLDSERHD("Q:\\nowhere\\"), 0);
    EXPECT_EQ(QELSERIAL("Q:\\nowhere\\"), "0");
}

TEST(PcInfo, BlockOnThisMachine) {
    rt::init_args();
    rt::init_ole();
    const std::string block = QELPCINFO("Status       : Running");
    // The block must end in an empty line, which lines_of turns into the twelfth, empty element.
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
    // GetComputerNameA leaves n at the name's length without the terminator, which bounds the
    // string.
    EXPECT_EQ(l[3], "PC           : " + std::string(pc, n));
    EXPECT_EQ(l[4], "IP           : " + QELMYIP());
    EXPECT_EQ(l[5], "NICs         : " + QELNETCARDID());
    EXPECT_EQ(l[6], "Ticket       : " + QELSERIAL());
    // When the serial is in the table, the ticket line is also pinned to the known text, not only
    // to what QELSERIAL returns.
    for (const auto &c : k_serials) {
        if (serial_hex() == c.hex) {
            EXPECT_EQ(l[6], std::string("Ticket       : ") + c.ticket);
        }
    }
    EXPECT_EQ(l[7], "Local Path   : " + rt::cur_drive() + ":\\" + rt::cur_dir() + "\\");
    EXPECT_EQ(l[8], "Tovix Path   : " + ESTRAIPATH(exe));
    EXPECT_EQ(l[9], "Windows Path : " + kit::GETWINDIR());
    // rfind at position 0 is a prefix test, so the version line may carry more after QELWINVER's
    // text.
    EXPECT_EQ(l[10].rfind("Windows vers.: " + QELWINVER(), 0), 0u) << l[10];
    EXPECT_EQ(l[11], "");
}
