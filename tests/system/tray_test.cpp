// The notification popup in this process, looked at from a second thread while this one serves
// the windows; the timed end in a program of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "drive.hpp"
#include "kit/ui/dialog.hpp"
#include "kit/ui/running.hpp"
#include "kit/ui/timer.hpp"
#include "kit/ui/window.hpp"
#include "proc.hpp"
#include "refuse.hpp"
#include "rt/error.hpp"
#include "rt/frame.hpp"
#include "serve.hpp"
#include "system/fwvarie.hpp"
#include "system/fwvarie_format.hpp"

using namespace std::chrono;
using namespace testsupport;

namespace {

const DWORD self = GetCurrentProcessId();

RECT work_area() {
    RECT r;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}
int work_right() { return work_area().right; }
int work_bottom() { return work_area().bottom; }

HWND find_popup(const std::string &caption) {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (drive::pid_of(h) == self && drive::class_of(h) == "#32770" && drive::text(h) == caption)
            return h;
    return nullptr;
}

struct Sample {
    double t;
    RECT r;
    bool topmost;
    HWND active;
};

// Samples the popup from its appearance until it is gone (or ms have passed).
class Watch {
public:
    Watch(const std::string &caption, int ms) {
        t_ = std::thread([=, this] {
            auto t0 = steady_clock::now();
            HWND h = nullptr;
            while (!h && steady_clock::now() - t0 < milliseconds(ms))
                if (!(h = find_popup(caption)))
                    std::this_thread::sleep_for(milliseconds(2));
            popup = h;
            while (h && IsWindow(h) && steady_clock::now() - t0 < milliseconds(ms)) {
                Sample s{duration<double>(steady_clock::now() - t0).count(), {}, false, nullptr};
                GetWindowRect(h, &s.r);
                s.topmost = (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
                GUITHREADINFO gi{};
                gi.cbSize = sizeof gi;
                if (GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &gi))
                    s.active = gi.hwndActive;
                {
                    std::lock_guard<std::mutex> lock(m_);
                    samples_.push_back(s);
                }
                std::this_thread::sleep_for(milliseconds(5));
            }
            gone_after = duration<double>(steady_clock::now() - t0).count();
            done = true;
        });
    }
    ~Watch() { t_.join(); }
    std::vector<Sample> samples() {
        std::lock_guard<std::mutex> lock(m_);
        return samples_;
    }
    std::atomic<bool> done{false};
    std::atomic<HWND> popup{nullptr};
    std::atomic<double> gone_after{0};

private:
    std::thread t_;
    std::mutex m_;
    std::vector<Sample> samples_;
};

// A window of the program's own that has the activation, as the user's window would.
std::shared_ptr<kit::TWindow> user_window() {
    static std::shared_ptr<kit::TWindow> w = [] {
        auto m = kit::TWindow::New("tray tests", WS_OVERLAPPEDWINDOW);
        kit::LoopScope running;
        m->Activate("NORMAL");
        return m;
    }();
    SetActiveWindow(w->hWnd);
    return w;
}

class Tray : public testing::Test {
protected:
    void SetUp() override {
        user_window();
        kit::SYSWAIT(0.1);
    }
    void TearDown() override {
        // Every popup of a test is gone and freed before the next one.
        EXPECT_TRUE(serve_until([] { return fwvarie::open_trays() == 0; }, 15000));
    }
};

} // namespace

TEST_F(Tray, ItSlidesUpTenPixelsATickThenStaysOnTopAndGivesTheActivationBack) {
    HWND before = GetActiveWindow();
    ASSERT_EQ(before, user_window()->hWnd);
    int gdi = kit::gdi_objects_alive();
    Watch watch("Slide", 4000);
    auto t0 = steady_clock::now();
    MSGTRAY("Slide\r\nup", {}, {}, std::nullopt, 1.5);
    EXPECT_LT(duration<double>(steady_clock::now() - t0).count(), 0.5) << "returns at once";
    serve_until([&] { return watch.done.load(); }, 6000);
    std::vector<Sample> s = watch.samples();
    ASSERT_GT(s.size(), 20u);
    const int W = work_right(), H = work_bottom();
    // Its size and its column never change.
    for (const Sample &x : s) {
        EXPECT_EQ(x.r.left, W - 300 - 5);
        EXPECT_EQ(x.r.right, W - 7);
        EXPECT_EQ(x.r.bottom - x.r.top, 148);
    }
    // It rises monotonically in steps of 10, from out of sight to H - 150.
    std::vector<int> tops;
    for (const Sample &x : s)
        if (tops.empty() || tops.back() != x.r.top)
            tops.push_back(x.r.top);
    ASSERT_GE(tops.size(), 8u) << "sampled while it moves";
    EXPECT_GE(tops.front(), H - 20);
    EXPECT_EQ(tops.back(), H - 150);
    EXPECT_LE(s.back().r.bottom, GetSystemMetrics(SM_CYSCREEN)) << "wholly on the screen";
    for (size_t i = 1; i < tops.size(); ++i) {
        EXPECT_LT(tops[i], tops[i - 1]);
        EXPECT_EQ((H - tops[i]) % 10, 0) << tops[i];
    }
    // Not topmost while rising; topmost once at the top, with the activation given back.
    EXPECT_FALSE(s.front().topmost);
    const Sample &last = s.back();
    EXPECT_TRUE(last.topmost);
    EXPECT_EQ(last.active, before);
    double top_reached = 0;
    for (const Sample &x : s)
        if (x.r.top == H - 150) {
            top_reached = x.t;
            break;
        }
    // 15 ticks of 50 ms; the timer closes it 30 ticks (1.5 s) after it began to rise.
    EXPECT_GT(top_reached, 0.5);
    EXPECT_LT(top_reached, 1.3);
    EXPECT_GT(watch.gone_after.load(), 1.3);
    EXPECT_LT(watch.gone_after.load(), 3.0);
    EXPECT_EQ(GetActiveWindow(), before);
    serve_until([] { return fwvarie::open_trays() == 0; }, 5000);
    EXPECT_EQ(kit::gdi_objects_alive(), gdi) << "font and brush released with the popup";
}

TEST_F(Tray, AHeightThatIsNoMultipleOfTenStopsAtTheLastOneBelowIt) {
    Watch watch("Odd", 3000);
    MSGTRAY("Odd", {}, {}, std::nullopt, 1.2, std::nullopt, 200, 155, 40);
    serve_until([&] { return watch.done.load(); }, 5000);
    std::vector<Sample> s = watch.samples();
    ASSERT_FALSE(s.empty());
    const int H = work_bottom();
    EXPECT_EQ(s.back().r.top, H - 150);
    EXPECT_EQ(s.back().r.bottom - s.back().r.top, 153);
    EXPECT_EQ(s.back().r.left, work_right() - 205);
    EXPECT_TRUE(s.back().topmost);
}

TEST_F(Tray, TheLabelHoldsTheWholeMessageWhereTheMarginPutsIt) {
    MSGTRAY("First line\r\nsecond line", {}, {}, std::nullopt, 1);
    HWND h = nullptr;
    ASSERT_TRUE(serve_until([&] { return (h = find_popup("First line")) != nullptr; }, 3000));
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & (WS_CAPTION | WS_BORDER | WS_THICKFRAME), 0);
    HWND label = drive::first_child(h, "Static");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(drive::text(label), "First line\r\nsecond line");
    RECT r;
    GetWindowRect(label, &r);
    MapWindowPoints(nullptr, h, reinterpret_cast<POINT *>(&r), 2);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.right - r.left, 296);
    EXPECT_EQ(r.bottom - r.top, 96);
    EXPECT_TRUE(GetWindowLongA(label, GWL_STYLE) & SS_CENTER);
}

TEST_F(Tray, AClickClosesItWhenValidAllowsAndThenRunsTheAction) {
    bool allow = false;
    int actions = 0, asked = 0;
    MSGTRAY(
        "Click", [&] { ++actions; },
        [&] {
            ++asked;
            return allow;
        },
        std::nullopt, 30);
    HWND h = nullptr;
    ASSERT_TRUE(serve_until([&] { return (h = find_popup("Click")) != nullptr; }, 3000));
    kit::SYSWAIT(0.2); // still rising
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    kit::SYSWAIT(0.3);
    EXPECT_TRUE(IsWindow(h)) << "refused";
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(asked, 1);
    allow = true;
    // On the label too: its clicks reach the popup.
    HWND label = drive::first_child(h, "Static");
    POINT p{10, 10};
    MapWindowPoints(label, h, &p, 1);
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_TRUE(serve_until([&] { return !IsWindow(h); }, 2000));
    EXPECT_EQ(actions, 2);
}

TEST_F(Tray, WhileValidRefusesTheTimerAsksAgainAtEveryTick) {
    std::atomic<bool> allow{false};
    std::atomic<int> asked{0};
    std::vector<rt::FrameInfo> chain;
    MSGTRAY(
        "Refuse", {},
        [&] {
            if (++asked == 1)
                chain = rt::call_chain();
            return allow.load();
        },
        std::nullopt, 0.5);
    HWND h = nullptr;
    ASSERT_TRUE(serve_until([&] { return (h = find_popup("Refuse")) != nullptr; }, 3000));
    kit::SYSWAIT(1.5);
    EXPECT_TRUE(IsWindow(h));
    // Asked at every tick from the tenth: about 20 times in the second after it.
    EXPECT_GE(asked.load(), 12);
    EXPECT_LE(asked.load(), 24);
    // Asked by the timer's block, whose step counter stands at the tenth tick.
    auto tick = std::find_if(chain.begin(), chain.end(),
                             [](const rt::FrameInfo &f) { return f.name == "(b)MSGTRAYTIMER"; });
    ASSERT_NE(tick, chain.end());
    ASSERT_EQ(tick->locals.size(), 1u);
    EXPECT_EQ(tick->locals[0].number(), 10);
    EXPECT_EQ(chain[0].name, "TDIALOG:END");
    allow = true;
    auto t0 = steady_clock::now();
    EXPECT_TRUE(serve_until([&] { return !IsWindow(h); }, 2000));
    EXPECT_LT(duration<double>(steady_clock::now() - t0).count(), 0.3);
}

TEST_F(Tray, WithoutItsBitmapTheBackgroundIsPlainAndWithItTheBitmapShows) {
    struct Case {
        const char *caption;
        std::optional<std::string> bitmap;
        bool plain;
    };
    for (const Case &c : {Case{"Plain", std::nullopt, true}, Case{"Pictured", "LogSShot", false}}) {
        SCOPED_TRACE(c.caption);
        MSGTRAY(c.caption, {}, {}, std::nullopt, 2, c.bitmap);
        HWND h = nullptr;
        ASSERT_TRUE(serve_until([&] { return (h = find_popup(c.caption)) != nullptr; }, 3000));
        kit::SYSWAIT(1.0); // risen and painted
        RECT r;
        GetWindowRect(h, &r);
        HDC dc = GetDC(nullptr);
        // Inside the popup above the label: its background alone.
        COLORREF px = GetPixel(dc, r.left + 8, r.top + 8);
        ReleaseDC(nullptr, dc);
        EXPECT_EQ(px == COLORREF(fwvarie::tray_plain_background), c.plain) << std::hex << px;
        PostMessageA(h, WM_CLOSE, 0, 0);
        EXPECT_TRUE(serve_until([&] { return !IsWindow(h); }, 2000));
    }
}

TEST_F(Tray, TheTimedEndClosesTheProgramThroughItsExitProceduresAfterTheDelay) {
    struct Case {
        const char *mode;
        double at_least, at_most;
    };
    // A delay of 0 is none; a second request does not put off the end asked for first.
    for (const Case &c : {Case{"2", 1.8, 6.0}, Case{"now", 0, 1.8}, Case{"early", 0, 1.8}, Case{"0", 0, 1.8},
                          Case{"2,8", 1.8, 6.0}}) {
        SCOPED_TRACE(c.mode);
        std::string file = temp_path(std::string("trayend_") + c.mode + ".txt");
        DeleteFileA(file.c_str());
        auto t0 = steady_clock::now();
        Proc p(quote(helper_exe("trayend")) + " " + c.mode + " " + quote(file));
        ASSERT_TRUE(p.started());
        if (std::string(c.mode).rfind("2", 0) == 0) {
            // Its loop answers while it waits.
            HWND main = nullptr;
            ASSERT_TRUE(
                wait_until([&] { return (main = FindWindowA(nullptr, "trayend main")) != nullptr; }, 5000));
            int answered = 0;
            for (int i = 0; i < 8; ++i) {
                DWORD_PTR r = 0;
                if (SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 300, &r))
                    ++answered;
                std::this_thread::sleep_for(milliseconds(100));
            }
            EXPECT_EQ(answered, 8);
            HANDLE m = OpenMutexA(SYNCHRONIZE, FALSE, "Tovix");
            EXPECT_NE(m, nullptr) << "running";
            if (m)
                CloseHandle(m);
        }
        EXPECT_EQ(p.wait(15000), 0);
        double secs = duration<double>(steady_clock::now() - t0).count();
        EXPECT_GE(secs, c.at_least);
        EXPECT_LE(secs, c.at_most);
        EXPECT_TRUE(rt::begins_with(read_file(file), "exit procedures ran, mutex gone")) << read_file(file);
        DeleteFileA(file.c_str());
    }
}

// The popups and the end asked for go with the program when it returns from its start
// procedure (as a test program does): before the last function run at the return, cleanly.
TEST(TrayEnd, APopupOpenWhenTheProgramReturnsEndsWithIt) {
    std::string file = temp_path("trayend_return.txt");
    DeleteFileA(file.c_str());
    Proc p(quote(helper_exe("trayend")) + " return " + quote(file));
    ASSERT_TRUE(p.started());
    EXPECT_EQ(p.wait(15000), 0);
    EXPECT_TRUE(rt::begins_with(read_file(file), "returned, popup gone")) << read_file(file);
    DeleteFileA(file.c_str());
}

TEST_F(Tray, APopupWhoseWindowIsRefusedHoldsNothing) {
    int gdi = kit::gdi_objects_alive();
    testsupport::RefuseWindows refuse("#32770", "");
    ASSERT_TRUE(refuse.hooked());
    // The kit reports the refusal as a run-time error: taken here as its default, then broken
    // out of.
    std::vector<rt::FrameInfo> chain;
    {
        rt::Handler old = rt::set_error_handler([&](const rt::ErrorRecord &) {
            chain = rt::call_chain();
            return rt::Value(false);
        });
        MSGTRAY("Refused", {}, {}, std::nullopt, 1);
        rt::set_error_handler(std::move(old));
    }
    ASSERT_GE(chain.size(), 2u);
    EXPECT_EQ(chain[0].name, "TDIALOG:ACTIVATE");
    EXPECT_EQ(chain[1].name, "MSGTRAY");
    // The work area's edges, the window active before, the font, the brush and the popup.
    ASSERT_EQ(chain[1].locals.size(), 6u);
    EXPECT_EQ(chain[1].locals[0].number(), work_right());
    EXPECT_EQ(chain[1].locals[1].number(), work_bottom());
    EXPECT_EQ(chain[1].locals[2].number(), double(reinterpret_cast<std::uintptr_t>(GetActiveWindow())));
    EXPECT_EQ(chain[1].locals[3].text(), "TFONT");
    EXPECT_EQ(chain[1].locals[4].text(), "TBRUSH");
    EXPECT_EQ(chain[1].locals[5].text(), "TDIALOG");
    EXPECT_EQ(fwvarie::open_trays(), 0);
    EXPECT_EQ(kit::gdi_objects_alive(), gdi);
    EXPECT_FALSE(rt::guard_errors([] { MSGTRAY("Refused", {}, {}, std::nullopt, 1); }));
    EXPECT_EQ(fwvarie::open_trays(), 0);
    EXPECT_EQ(kit::gdi_objects_alive(), gdi);
    EXPECT_EQ(refuse.refused, 2);
}
