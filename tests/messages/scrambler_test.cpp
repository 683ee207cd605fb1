/*
 * Checks for a 20-character configured key and that PWDDECRIPT reverses PWDCRIPT.
 */
#include <gtest/gtest.h>

#include "core/qelpassw.hpp"

TEST(Scrambler, RoundTripsWithTheConfiguredKey) {
    EXPECT_EQ(QELCRIKEY().size(), 20u);
    EXPECT_EQ(PWDDECRIPT(PWDCRIPT("secret"), true), "secret");
}
