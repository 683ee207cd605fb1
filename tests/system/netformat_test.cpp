// The texts and decisions of the network functions, over values.
#include <gtest/gtest.h>

#include "system/fwie_format.hpp"
#include "system/fwvarie_format.hpp"

TEST(NetcardText, OneSeveralNone) {
    struct Case {
        std::vector<std::string> ids;
        std::string want;
    };
    const Case cases[] = {
        {{"02-FC-00-00-00-01"}, "02-FC-00-00-00-01"},
        {{"DE-7A-D7-50-73-2A", "02-FC-00-00-00-01"}, "02-FC-00-00-00-01;DE-7A-D7-50-73-2A;"},
        {{"76-A9-32-1B-43-CF", "DE-7A-D7-50-73-2A", "02-FC-00-00-00-01"},
         "02-FC-00-00-00-01;76-A9-32-1B-43-CF;DE-7A-D7-50-73-2A;"},
        {{"0A-00-00-00-00-00", "0A-00-00-00-00-00"}, "0A-00-00-00-00-00;0A-00-00-00-00-00;"},
        {{"A0-00-00-00-00-00", "9F-FF-FF-FF-FF-FF"}, "9F-FF-FF-FF-FF-FF;A0-00-00-00-00-00;"},
        {{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwvarie::netcard_text(c.ids), c.want) << c.want;
}

TEST(HostOf, TheHostNameAlone) {
    struct Case {
        const char *in, *want;
    };
    const Case cases[] = {
        {"localhost", "localhost"},
        {"localhost:25", "localhost"},
        {"user@localhost", "localhost"},
        {"a@b@mail.x:587", "mail.x"},
        {"127.0.0.1:8080", "127.0.0.1"},
        {"user@", ""},
        {":25", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwie::host_of(c.in), c.want) << c.in;
}

TEST(WebAddress, HttpInAnyCaseGetsItsBlanksEncoded) {
    EXPECT_TRUE(fwie::is_web_address("http://x"));
    EXPECT_TRUE(fwie::is_web_address("HTTP://x"));
    EXPECT_TRUE(fwie::is_web_address("HtTpS://x"));
    EXPECT_TRUE(fwie::is_web_address("http"));
    EXPECT_FALSE(fwie::is_web_address(" http://x"));
    EXPECT_FALSE(fwie::is_web_address("htt"));
    EXPECT_FALSE(fwie::is_web_address("C:\\http\\x"));
    EXPECT_EQ(fwie::web_address("http://x/a b  c"), "http://x/a%20b%20%20c");
    EXPECT_EQ(fwie::web_address("http://x/a%20b"), "http://x/a%20b");
}

TEST(Wget, CommandLineAndAddressCheck) {
    EXPECT_EQ(fwie::wget_command_line("C:\\Program Files\\Tovix\\wget.exe", "http://x/a?b=1&c=2"),
              "\"C:\\Program Files\\Tovix\\wget.exe\" -N \"http://x/a?b=1&c=2\" -o wget.out");
    EXPECT_TRUE(fwie::address_ok("http://x/a?b=1&c=2|3>4"));
    EXPECT_TRUE(fwie::address_ok("http://x/\xE4"));
    EXPECT_FALSE(fwie::address_ok("http://x/\" -O C:\\evil.exe \""));
    EXPECT_FALSE(fwie::address_ok("http://x/a\r\nb"));
    EXPECT_FALSE(fwie::address_ok("http://x/a\tb"));
    EXPECT_FALSE(fwie::address_ok(std::string("http://x/a\0b", 12)));
    EXPECT_FALSE(fwie::address_ok("http://x/\x7F"));
}

TEST(Wget, LocalNameOfAnAddressWithAQuestionMark) {
    struct Case {
        const char *url;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {"http://x/get.php?id=1", "get.php"},
        {"http://x/dir/get.php?a=b/c?d", "get.php"},
        {"get.php?id=1", "get.php"},
        {"http://x/file.zip", std::nullopt},
        {"http://x/?id=1", ""},
        {"http://x/..\\..\\evil?x", ""}, // a name, never a path
        {"http://x/c:evil?x", ""},
        {"http://x/*?x", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwie::renamed_local_name(c.url), c.want) << c.url;
}

TEST(Wget, LengthFromTheLog) {
    struct Case {
        const char *log;
        std::int64_t want;
    };
    const Case cases[] = {
        {"HTTP request sent, awaiting response... 200 OK\r\nLength: 1234 (1.2K) [application/zip]\r\n", 1234},
        {"Length: 1,234,567 (1.2M) [application/zip]", 1},
        {"Length: unspecified [text/html]", 0},
        {"Length:\t  42", 42},
        {"Length: 5000000000 (4.7G)", 5000000000},
        {"Length: 10\r\nLength: 20", 10},
        {"length: 10", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fwie::wget_length(c.log), c.want) << c.log;
}
