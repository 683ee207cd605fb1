// The kit's process runner.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>

#include "kit/ui/syswait.hpp"
#include "rt/callback.hpp"
#include "sysfiles.hpp"

using namespace systest;
using testsupport::helper_exe;
using testsupport::quote;
using testsupport::read_file;

namespace {
int g_ticks = 0;
void CALLBACK count_tick(HWND, UINT, UINT_PTR, DWORD) {
    rt::callback_boundary([] { ++g_ticks; });
}
} // namespace

TEST(Waitrun, HiddenRunToTheEndWhileMessagesAreProcessed) {
    ScratchDir s("wr");
    std::string out = s.path + "\\rec.txt";
    EnvVar sleep("TVX_ARGREC_SLEEP", "600"), code("TVX_ARGREC_EXIT", "7");
    g_ticks = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, count_tick);
    DWORD t0 = GetTickCount();
    EXPECT_EQ(kit::WAITRUN(quote(helper_exe("argrec")) + " " + quote(out), 0), 7);
    DWORD took = GetTickCount() - t0;
    KillTimer(nullptr, timer);
    EXPECT_GE(took, 550u);
    EXPECT_GT(g_ticks, 3); // the timer kept firing during the wait
    EXPECT_NE(read_file(out).find("show=0"), std::string::npos) << read_file(out);
}

TEST(Waitrun, MinusOneWhenTheProgramCannotStart) {
    EXPECT_EQ(kit::WAITRUN("\"C:\\no such folder\\none.exe\"", 0), -1);
    EXPECT_EQ(kit::WAITRUN("", 0), -1);
}

TEST(Waitrun, FailedWaitEndsTheLoop) {
    // No handle at all cannot be waited on: the wait must give up, not spin.
    auto done = std::async(std::launch::async, [] { return kit::wait_for_process(nullptr); });
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the failed wait did not end";
        std::fflush(nullptr);
        TerminateProcess(GetCurrentProcess(), 1); // the spinning thread cannot be joined
    }
    EXPECT_FALSE(done.get());
}
