// Run by offline.sh in a network namespace of its own: no adapters, no routes.
#include <gtest/gtest.h>

#include <regex>

#include "kit/sys/net.hpp"
#include "system/fwie.hpp"
#include "system/fwvarie.hpp"

TEST(Offline, NoConnectionAndNoAdapters) {
    std::uint32_t flags = 0xFFFF;
    auto st = INTERNETST(&flags);
    ASSERT_TRUE(st.has_value());
    EXPECT_FALSE(*st);
    EXPECT_TRUE(kit::GETNETCARDID().empty());
    EXPECT_EQ(QELNETCARDID(), "");
    // not connected: no lookup, even of a name that resolves from the hosts file
    std::string ip = "unset";
    EXPECT_FALSE(QELINTERNET("localhost", &ip));
    EXPECT_EQ(ip, "0.0.0.0");
    std::string mine = QELMYIP();
    EXPECT_TRUE(std::regex_match(mine, std::regex("[0-9]{1,3}(\\.[0-9]{1,3}){3}"))) << mine;
}
