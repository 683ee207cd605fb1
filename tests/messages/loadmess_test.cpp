/*
 * Checks that LOADMESS gives built-in texts for messages 8 and 85.
 */
#include <gtest/gtest.h>

#include "core/fwmsg.hpp"

TEST(Loadmess, BuiltInWithoutFile) {
    EXPECT_EQ(LOADMESS(8), "Alert");
    EXPECT_EQ(LOADMESS(85), "Contact Support");
}
