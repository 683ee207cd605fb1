/*
 * Exercises TMutex against real named mutexes, using mutex_exists to see from outside whether a
 * name is still alive after Create, Open, Release, Close and destruction. The last test calls
 * EnumWindows through GETPROC32 and CALLDLL32 inside a function marked with RT_FRAME. Its callback
 * captures rt::call_chain() while the call is still in progress. The globals g_seen and
 * g_call_line carry what the callback and FIXDLLCALL record back to the test.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "core/tmutex.hpp"
#include "rt/frame.hpp"

namespace {
// Opens and immediately closes a probe handle, so the check itself never keeps the mutex alive.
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
    // m held the only handle, so closing it removes the named object.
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
    // Only a was created with initial ownership, so its Release succeeds where b's or c's would
    // not.
    EXPECT_NE(*a.Release(), 0u); // a owns it
    a.Close();
    b.Close();
    // c still holds a handle, so the name survives until c closes too.
    EXPECT_TRUE(mutex_exists("TovixTestMutexB"));
    c.Close();
    EXPECT_FALSE(mutex_exists("TovixTestMutexB"));
}

TEST(TMutex, OpenOfMissingMutexGivesZero) {
    TMutex m;
    m.Open(0x1F0001, false, "TovixTestNoSuchMutex");
    // A failed Open leaves the handle at 0 but still records the name.
    EXPECT_EQ(m.hMutex, 0u);
    EXPECT_EQ(m.cName, "TovixTestNoSuchMutex");
}

TEST(TMutex, AHandleLeftOpenGoesWithTheObject) {
    {
        TMutex m;
        m.Create(nullptr, false, "TovixTestMutexC");
        EXPECT_TRUE(mutex_exists("TovixTestMutexC"));
    }
    // Leaving the scope destroys m, and the destructor's close removes the mutex.
    EXPECT_FALSE(mutex_exists("TovixTestMutexC"));
}

namespace {
std::vector<rt::FrameInfo> g_seen;
unsigned g_call_line = 0;

BOOL CALLBACK look_at_the_chain(HWND, LPARAM) {
    g_seen = rt::call_chain();
    // FALSE stops the enumeration after the first window, so the chain is captured once.
    return FALSE;
}

void FIXDLLCALL() {
    RT_FRAME("FIXDLLCALL");
    kit::Library user32("user32.dll");
    kit::CallDesc d =
        GETPROC32(user32.handle(), "EnumWindows", true, kit::DLL_INT32, {kit::DLL_INT32, kit::DLL_INT32});
    // Records the line of the CALLDLL32 call, the next line, for comparison with the caller's
    // frame.
    g_call_line = __LINE__ + 1;
    CALLDLL32(d, {reinterpret_cast<std::uintptr_t>(&look_at_the_chain), std::uintptr_t(0)});
}
} // namespace

// A function that calls back shows both wrappers of the call in progress, its caller at the call.
TEST(TMutex, ItsDllWrappersStandInTheCallChain) {
    FIXDLLCALL();
    // The chain lists the innermost frame first: CALLDLL, then CALLDLL32 with its two parameters,
    // then FIXDLLCALL at the call line.
    ASSERT_GE(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].name, "CALLDLL");
    EXPECT_EQ(g_seen[1].name, "CALLDLL32");
    EXPECT_EQ(g_seen[1].file, "tmutex.cpp");
    EXPECT_EQ(g_seen[1].params.size(), 2u);
    EXPECT_EQ(g_seen[2].name, "FIXDLLCALL");
    EXPECT_EQ(g_seen[2].line, g_call_line);
}
