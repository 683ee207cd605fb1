#include <gtest/gtest.h>

#include <windows.h>

#include "core/tmutex.hpp"

namespace {
bool mutex_exists(const char *name) {
    HANDLE h = OpenMutexA(SYNCHRONIZE, FALSE, name);
    if (h)
        CloseHandle(h);
    return h != nullptr;
}
} // namespace

TEST(TMutex, CreateThenCloseLeavesNoMutex) {
    TMutex m;
    m.Create(nullptr, false, "TovixTestMutexA");
    EXPECT_NE(m.hMutex, 0u);
    EXPECT_EQ(m.cName, "TovixTestMutexA");
    EXPECT_TRUE(mutex_exists("TovixTestMutexA"));
    auto r = m.Close();
    ASSERT_TRUE(r.has_value());
    EXPECT_NE(*r, 0u);
    EXPECT_EQ(m.hMutex, 0u);
    EXPECT_FALSE(mutex_exists("TovixTestMutexA"));
    // closing again hands 0 to CloseHandle, which fails
    auto again = m.Close();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, 0u);
}

TEST(TMutex, DefaultNameAndNotOwned) {
    TMutex m;
    m.New();
    EXPECT_EQ(m.cName, "WinKit App");
    EXPECT_TRUE(mutex_exists("WinKit App"));
    // not owned: releasing fails
    auto r = m.Release();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, 0u);
    m.End();
}

TEST(TMutex, SecondCreateAndOpenReachTheSameMutex) {
    TMutex a, b, c;
    a.Create(nullptr, true, "TovixTestMutexB");
    b.Create(nullptr, false, "TovixTestMutexB");
    c.Open(0x1F0001, false, "TovixTestMutexB");
    EXPECT_NE(a.hMutex, 0u);
    EXPECT_NE(b.hMutex, 0u);
    EXPECT_NE(c.hMutex, 0u);
    EXPECT_NE(*a.Release(), 0u); // a owns it
    a.Close();
    b.Close();
    EXPECT_TRUE(mutex_exists("TovixTestMutexB"));
    c.Close();
    EXPECT_FALSE(mutex_exists("TovixTestMutexB"));
}

TEST(TMutex, OpenOfMissingMutexGivesZero) {
    TMutex m;
    m.Open(0x1F0001, false, "TovixTestNoSuchMutex");
    EXPECT_EQ(m.hMutex, 0u);
    EXPECT_EQ(m.cName, "TovixTestNoSuchMutex");
}

TEST(TMutex, AHandleLeftOpenGoesWithTheObject) {
    {
        TMutex m;
        m.Create(nullptr, false, "TovixTestMutexC");
        EXPECT_TRUE(mutex_exists("TovixTestMutexC"));
    }
    EXPECT_FALSE(mutex_exists("TovixTestMutexC"));
}
