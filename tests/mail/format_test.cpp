// The mail side's decisions and texts.
#include <gtest/gtest.h>

#include "mail/fwmail_format.hpp"
#include "rt/memoline.hpp"

using fwmail::Road;

// road_of is judged on the string's head alone. A leading "mapi" or "smtp", in any letter case,
// picks that road, and anything else falls to outlook. So "MAPIx" is still mapi, while "MAP" is
// too short and " SMTP" is shifted by its blank.
TEST(Road, ChosenByTheSetupStringsHead) {
    struct Case {
        std::string smtp;
        Road road;
    };
    const Case cases[] = {{"", Road::outlook},      {"mapi", Road::mapi},      {"MAPIx", Road::mapi},
                          {"MAP", Road::outlook},   {"smtp|a", Road::smtp},    {"SmTp", Road::smtp},
                          {" SMTP", Road::outlook}, {"Outlook", Road::outlook}};
    // Streaming the setup string names the failing case in the test output.
    for (const Case &c : cases)
        EXPECT_EQ(fwmail::road_of(c.smtp), c.road) << c.smtp;
}

TEST(ErrorLog, OfferedWhenTheSizeLineIsMissingOrMatches) {
    struct Case {
        std::string log;
        bool offered; // for a program file of 1234567 bytes
    };
    // Commas inside the number are ignored, and only the first "Size:" counts. A lower-case label
    // is no size line at all. A value that reads as 0 leaves the log offered. Otherwise the value
    // is compared as a number, so 1234567.0 matches while 1234567.5 and -1234567 do not.
    const Case cases[] = {
        {"Application\r\n   Size: 1,234,567 bytes\r\n", true},
        {"   Size: 1,234,568 bytes", false},
        {"   Size: 1,234,566 bytes", false},
        {"Error 3800.11.0\r\n\r\nContact Support", true}, // no size line
        {"Size: 1234568", true},                          // no blank after the value: reads as 0
        {"Size: \r\n  1234567 bytes", true},
        {"Size: abc bytes", true},
        {"Size: ********* bytes", true},
        {"size: 99 bytes", true},
        {"Size: 1234567 bytes then Size: 2 bytes", true},
        {"Size: 2 bytes then Size: 1234567 bytes", false},
        {"Size: -1234567 bytes", false},
        {"Size: 1234567.5 bytes", false},
        {"Size: 1234567.0 bytes", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fwmail::log_offered(c.log, 1234567), c.offered) << c.log;
}

TEST(Texts, ErrorReportSupportRequestAndVersionStop) {
    // The title and a version string are joined by a blank, then two CRLFs come before the
    // message.
    EXPECT_EQ(fwmail::version_stop_text("Error", "Contact Support"),
              "Error 3800.11.0\r\n\r\nContact Support");
    const std::string intro = fwmail::error_report_intro();
    EXPECT_EQ(intro.substr(intro.size() - 4), "\r\n\r\n");
    EXPECT_NE(intro.find("window.\r\n\r\n"), std::string::npos);
    // rfind with position 0 can only match at the start, so this asserts that the intro begins
    // with that sentence.
    EXPECT_EQ(intro.rfind("During last execution TOVIX was terminated abnormally.\r\n", 0), 0u);

    const std::string fixed =
        "Some attachments have been automatically added to this message to allow the Support "
        "Team to verify your configuration.\r\n\r\nIf you are contacting us for a technical "
        "problem, please do not delete them.\r\n\r\n*** PLEASE INSERT YOUR COMMENTS HERE "
        "***\r\n\r\n";
    EXPECT_EQ(fwmail::support_body(""), fixed);
    // A body that is only blanks and line ends counts as empty and yields the fixed text alone.
    EXPECT_EQ(fwmail::support_body(" \r\n"), fixed);
    // Text the user typed is kept as is, followed by a blank line and then the fixed text.
    EXPECT_EQ(fwmail::support_body("It hangs\r\nat start"), "It hangs\r\nat start\r\n\r\n" + fixed);

    EXPECT_EQ(fwmail::support_status(""), "Running");
    EXPECT_EQ(fwmail::support_status(" \t\r\n"), "Running");
    // The status is the first line with its blanks trimmed. When nothing is left, it falls back to
    // "Running".
    EXPECT_EQ(fwmail::support_status("  It hangs  \r\nat start"), "It hangs");
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word ";
    // Sixty five-byte words make 300 bytes. The status is cut to the first 254 bytes.
    std::string status = fwmail::support_status(words);
    EXPECT_LE(status.size(), 254u);
    EXPECT_EQ(status, words.substr(0, 254));
}

TEST(MemoLine, HardAndSoftLineEnds) {
    EXPECT_EQ(rt::MEMOLINE("ab\r\ncd", 5, 1), "ab   ");
    EXPECT_EQ(rt::MEMOLINE("ab\r\ncd", 5, 2), "cd   ");
    EXPECT_EQ(rt::MEMOLINE("ab\r\ncd", 5, 3), "");
    // The soft break keeps the blank that ends a line. A word longer than the width is cut at the
    // width, so "abcdefghij" at 4 gives abcd, efgh and then "ij  ".
    EXPECT_EQ(rt::MEMOLINE("one two three", 8, 1), "one two ");
    EXPECT_EQ(rt::MEMOLINE("one two three", 8, 2), "three   ");
    EXPECT_EQ(rt::MEMOLINE("abcdefghij", 4, 1), "abcd");
    EXPECT_EQ(rt::MEMOLINE("abcdefghij", 4, 3), "ij  ");
    EXPECT_EQ(rt::MEMOLINE("abcd efgh", 4, 1), "abcd");
    EXPECT_EQ(rt::MEMOLINE("abcd efgh", 4, 2), "efgh");
    EXPECT_EQ(rt::MEMOLINE("", 4, 1), "    ");
}

TEST(PcInfo, GoldenBlockFromFixedFacts) {
    fwmail::PcFacts f;
    f.program = "C:\\Tools\\tovix.exe";
    // With arg1 empty, the Program line still carries the blank that separates it from the program
    // path.
    f.arg1 = "";
    f.release = "1.3";
    f.pc = "DESK7";
    f.ip = "192.0.2.7";
    f.nics = "00-11-22-33-44-55;0A-0B-0C-0D-0E-0F;";
    f.ticket = "-1";
    f.local_path = "C:\\Work\\";
    f.tovix_path = "C:\\Tools\\";
    f.windows_path = "C:\\windows";
    // The version text's own trailing blank plus the blank windows_line adds give the two blanks
    // seen in the expected line.
    f.windows_ver = fwmail::windows_line("10.0, Build 19045 ", true, false, true, false);
    // The status line arrives already formatted and lands third. The block ends with an empty
    // line.
    EXPECT_EQ(fwmail::compose_pcinfo(f, "Status       : Running"),
              "Program      : C:\\Tools\\tovix.exe \r\n"
              "Release      : 1.3\r\n"
              "Status       : Running\r\n"
              "PC           : DESK7\r\n"
              "IP           : 192.0.2.7\r\n"
              "NICs         : 00-11-22-33-44-55;0A-0B-0C-0D-0E-0F;\r\n"
              "Ticket       : -1\r\n"
              "Local Path   : C:\\Work\\\r\n"
              "Tovix Path   : C:\\Tools\\\r\n"
              "Windows Path : C:\\windows\r\n"
              "Windows vers.: 10.0, Build 19045  WTS Server - 64 bit\r\n"
              "\r\n");
    EXPECT_EQ(fwmail::windows_line("5.1", true, true, false, true), "5.1 WTS Client (XP Mode)");
}

TEST(Ticket, SerialsAndRoots) {
    struct Case {
        std::int32_t serial;
        std::string ticket;
    };
    // Non-negative serials print unchanged. A negative one gets 2147483647 added: INT32_MIN
    // becomes -1, and -1 becomes 2147483646.
    const Case cases[] = {{0, "0"},
                          {12345, "12345"},
                          {2147483647, "2147483647"},
                          {std::int32_t(0x80000000u), "-1"},
                          {std::int32_t(0xFFFFFFFFu), "2147483646"},
                          {2147483646, "2147483646"}};
    for (const Case &c : cases)
        EXPECT_EQ(fwmail::ticket_of(c.serial), c.ticket) << c.serial;
    // The root is the drive letter, upper-cased, plus ":\". A UNC path gives just "\".
    EXPECT_EQ(fwmail::serial_root_of("C:\\windows\\system32"), "C:\\");
    EXPECT_EQ(fwmail::serial_root_of("d:\\win\\system32"), "D:\\");
    EXPECT_EQ(fwmail::serial_root_of("\\\\srv\\win"), "\\");
}
