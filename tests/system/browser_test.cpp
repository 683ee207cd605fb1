// The browser window in this process, with the system's browser control and a recording HTTP
// server on 127.0.0.1. Wine's control sends the request but never completes a page (it has no
// engine), so the wait's time-out road is the one that runs for real here. A second thread
// plays the user while this thread waits in the window's loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <windows.h>
#include <commctrl.h>

#include "drive.hpp"
#include "kit/ui/activex.hpp"
#include "kit/ui/bars.hpp"
#include "kit/ui/dialog.hpp"
#include "kit/ui/running.hpp"
#include "kit/ui/timer.hpp"
#include "proc.hpp"
#include "recorder.hpp"
#include "refuse.hpp"
#include "rt/error.hpp"
#include "rt/exit.hpp"
#include "serve.hpp"
#include "system/fwie.hpp"

using namespace std::chrono;
using testsupport::serve_until;

namespace {

struct Ole {
    Ole() { rt::init_ole(); }
} ole_for_the_process;

const DWORD self = GetCurrentProcessId();

std::string all_bytes() {
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += char(i);
    return s;
}

HWND find_top(const std::string &caption, HWND except = nullptr) {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h != except && drive::pid_of(h) == self && drive::text(h) == caption)
            return h;
    return nullptr;
}

BOOL CALLBACK count_child(HWND, LPARAM l) {
    ++*reinterpret_cast<int *>(l);
    return TRUE;
}

BOOL CALLBACK count_top(HWND h, LPARAM l) {
    ++*reinterpret_cast<int *>(l);
    EnumChildWindows(h, count_child, l);
    return TRUE;
}

// What a window and its control hold of the system while they exist.
struct Held {
    int windows = 0;
    int kit_gdi = 0;
    int sites = 0;
    int image_lists = 0;
    DWORD gdi = 0, user = 0; // Wine reports none: the kit's own counts stand in
    bool operator==(const Held &) const = default;
};

Held held() {
    Held h;
    EnumThreadWindows(GetCurrentThreadId(), count_top, LPARAM(&h.windows));
    h.kit_gdi = kit::gdi_objects_alive();
    h.sites = kit::TActiveX::sites_alive();
    h.image_lists = kit::TImageList::alive();
    h.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    h.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    return h;
}

std::ostream &operator<<(std::ostream &o, const Held &h) {
    return o << "windows " << h.windows << ", kit GDI " << h.kit_gdi << ", sites " << h.sites
             << ", image lists " << h.image_lists << ", GDI " << h.gdi << ", USER " << h.user;
}

// Closes the window and serves it until it is gone.
bool close_window(HWND h) {
    PostMessageA(h, WM_CLOSE, 0, 0);
    return serve_until([&] { return !IsWindow(h); }, 5000);
}

// The buttons of the window's toolbar: their command ids in order (0 for a separator).
std::vector<int> toolbar_buttons(HWND tb) {
    std::vector<int> ids;
    int n = int(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        TBBUTTON b{};
        SendMessageA(tb, TB_GETBUTTON, i, LPARAM(&b));
        ids.push_back((b.fsStyle & BTNS_SEP) ? 0 : b.idCommand);
    }
    return ids;
}

struct FindClass {
    const char *cls;
    HWND found;
};

BOOL CALLBACK find_class(HWND h, LPARAM l) {
    auto *f = reinterpret_cast<FindClass *>(l);
    if (_stricmp(drive::class_of(h).c_str(), f->cls) == 0) {
        f->found = h;
        return FALSE;
    }
    return TRUE;
}

HWND find_descendant(HWND parent, const char *cls) {
    FindClass f{cls, nullptr};
    EnumChildWindows(parent, find_class, LPARAM(&f));
    return f.found;
}

// The control (the window's other child) takes the client area under the bar.
void expect_fills_below(HWND h, HWND bar) {
    RECT client, bar_r, ctl;
    GetClientRect(h, &client);
    GetWindowRect(bar, &bar_r);
    HWND control = nullptr;
    for (HWND c : drive::children(h))
        if (c != bar)
            control = c;
    ASSERT_NE(control, nullptr);
    GetWindowRect(control, &ctl);
    MapWindowPoints(nullptr, h, reinterpret_cast<POINT *>(&ctl), 2);
    EXPECT_EQ(ctl.left, 0);
    EXPECT_EQ(ctl.top, bar_r.bottom - bar_r.top);
    EXPECT_GT(ctl.top, 20);
    EXPECT_EQ(ctl.right, client.right);
    EXPECT_EQ(ctl.bottom, client.bottom);
}

// Presses a toolbar button as a click does: the command goes to the window.
void press(HWND wnd, HWND tb, int id) {
    PostMessageA(wnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(tb));
}

// The program's main window, as every caller of the browser window has one; a loop of the kit
// counts as running while it is made, so that its activation returns.
std::shared_ptr<kit::TWindow> main_window() {
    static std::shared_ptr<kit::TWindow> w = [] {
        auto m = kit::TWindow::New("Tovix rel. 1.3", WS_OVERLAPPEDWINDOW);
        kit::LoopScope running;
        m->Activate("ICONIZED");
        return m;
    }();
    return w;
}

// The first visible window of normal (not topmost) rank.
HWND first_normal_window() {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && !(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST))
            return h;
    return nullptr;
}

class Browser : public testing::Test {
protected:
    static void SetUpTestSuite() {
        main_window();
        // The first control of the process loads the libraries and their hidden windows for
        // good: they are not the window's to release.
        browsertest::Recorder rec;
        IENAVIGATE(rec.url("/warm"), "warm-up", "", 0.5);
        close_window(find_top("warm-up"));
        rec.wait_requests(1, 3000);
        kit::SYSWAIT(0.5);
    }
    browsertest::Recorder rec;
};

} // namespace

TEST_F(Browser, FormDataReachesTheServerByteForByte) {
    std::string bytes = all_bytes();
    struct Case {
        const char *name;
        fwie::PostData data;
        const char *method;
        std::string body;
    };
    const Case cases[] = {
        {"every byte value as text", bytes, "POST", bytes},
        {"a byte array of every value but NUL", STRTOBYTEARRAY(bytes.substr(1)), "POST", bytes.substr(1)},
        {"a byte array ends at NUL", STRTOBYTEARRAY(std::string("a=1\0b=2", 7)), "POST", "a=1"},
        {"a blank text sends none", "  \t", "GET", ""},
        {"no form data", fwie::PostData(), "GET", ""},
    };
    size_t n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto r = IENAVIGATE(rec.url("/form"), c.name, c.data, 0.5);
        EXPECT_TRUE(r.has_value());
        ASSERT_TRUE(serve_until([&] { return rec.requests().size() > n; }));
        browsertest::Request q = rec.requests()[n++];
        EXPECT_EQ(q.method, c.method);
        EXPECT_EQ(q.path, "/form");
        EXPECT_EQ(q.body, c.body);
        bool typed =
            q.head.find("\r\nContent-type: application/x-www-form-urlencoded\r\n") != std::string::npos;
        EXPECT_EQ(typed, std::string(c.method) == "POST") << q.head;
        EXPECT_TRUE(close_window(find_top(c.name)));
    }
}

TEST_F(Browser, TheWaitEndsAtItsLimitWhenThePageNeverCompletes) {
    struct Case {
        double timeout;
        std::optional<double> extra;
        double at_least, at_most;
    };
    for (const Case &c : {Case{1, std::nullopt, 0.9, 2.5}, Case{2, 1.0, 2.9, 4.5}}) {
        SCOPED_TRACE(c.timeout);
        std::vector<std::pair<std::string, int>> done;
        auto t0 = steady_clock::now();
        auto r = IENAVIGATE(rec.url("/slow"), "time-out", "", c.timeout, c.extra, {},
                            [&](const std::string &html, int stage) {
                                done.push_back({html, stage});
                            });
        double secs = duration<double>(steady_clock::now() - t0).count();
        EXPECT_EQ(r, std::optional<std::string>(""));
        EXPECT_GE(secs, c.at_least);
        EXPECT_LE(secs, c.at_most);
        ASSERT_EQ(done.size(), 1u);
        // The load never completes: the steps run out before a document is asked for.
        EXPECT_EQ(done[0], std::make_pair(std::string(""), 3));
        HWND h = find_top("time-out");
        ASSERT_NE(h, nullptr) << "the window stays open after the wait";
        EXPECT_TRUE(close_window(h));
    }
}

TEST_F(Browser, TheWindowIsMaximisedOnTopWithTheControlFillingItBelowTheBar) {
    auto r = IENAVIGATE(rec.url("/place"), "placement", "", 0.5);
    HWND h = find_top("placement");
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_EQ(GetForegroundWindow(), h);
    EXPECT_EQ(first_normal_window(), h) << "first in the window order";
    EXPECT_FALSE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) << "brought up, not left topmost";
    LONG style = GetWindowLongA(h, GWL_STYLE);
    for (LONG bit : {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_BORDER})
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    EXPECT_FALSE(style & WS_THICKFRAME);

    HWND tb = find_descendant(h, TOOLBARCLASSNAMEA);
    ASSERT_NE(tb, nullptr);
    std::vector<int> ids = toolbar_buttons(tb);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_NE(ids[0], 0);
    EXPECT_EQ(ids[1], 0) << "a separator between print and close";
    EXPECT_NE(ids[2], 0);
    DWORD size = DWORD(SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0));
    EXPECT_EQ(LOWORD(size), 30);
    EXPECT_EQ(HIWORD(size), 30);
    HIMAGELIST il = HIMAGELIST(SendMessageA(tb, TB_GETIMAGELIST, 0, 0));
    EXPECT_EQ(ImageList_GetImageCount(il), 2);

    // The control takes the client area under the bar, and follows the window's size.
    HWND bar = GetParent(tb) == h ? tb : GetParent(tb);
    expect_fills_below(h, bar);
    ShowWindow(h, SW_RESTORE);
    SetWindowPos(h, nullptr, 10, 10, 500, 400, SWP_NOZORDER);
    kit::SYSWAIT(0.2);
    expect_fills_below(h, bar);
    EXPECT_TRUE(close_window(h));
}

TEST_F(Browser, DuringTheWaitTheWindowCannotCloseAndItsControlsTakeNoInput) {
    std::atomic<bool> looked{false}, all_disabled{true}, still_there{false};
    std::thread user([&] {
        HWND h = nullptr;
        drive::wait_for([&] { return (h = find_top("waiting")) != nullptr; }, 10000);
        if (!h)
            return;
        std::this_thread::sleep_for(milliseconds(300));
        for (HWND c : drive::children(h))
            if (IsWindowEnabled(c))
                all_disabled = false;
        PostMessageA(h, WM_CLOSE, 0, 0);
        std::this_thread::sleep_for(milliseconds(300));
        still_there = IsWindow(h) != FALSE;
        looked = true;
    });
    auto r = IENAVIGATE(rec.url("/wait"), "waiting", "", 2);
    user.join();
    EXPECT_TRUE(looked);
    EXPECT_TRUE(all_disabled);
    EXPECT_TRUE(still_there);
    HWND h = find_top("waiting");
    ASSERT_NE(h, nullptr);
    for (HWND c : drive::children(h))
        EXPECT_TRUE(IsWindowEnabled(c)) << "enabled again after the wait";
    EXPECT_TRUE(close_window(h));
}

TEST_F(Browser, ClosingIsSubjectToValidAndReleasesTheWindowAndTheControl) {
    Held before = held();
    bool allow = false;
    int asked = 0;
    IENAVIGATE(rec.url("/valid"), "valid", "x=1", 0.5, std::nullopt, [&] {
        ++asked;
        return allow;
    });
    HWND h = find_top("valid");
    ASSERT_NE(h, nullptr);
    EXPECT_NE(held(), before);
    HWND tb = find_descendant(h, TOOLBARCLASSNAMEA);
    ASSERT_NE(tb, nullptr);
    int close_id = toolbar_buttons(tb).back();

    PostMessageA(h, WM_CLOSE, 0, 0);
    kit::SYSWAIT(0.3);
    press(h, tb, close_id);
    kit::SYSWAIT(0.3);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(asked, 2);
    allow = true;
    press(h, tb, close_id);
    EXPECT_TRUE(serve_until([&] { return !IsWindow(h); }, 5000));
    kit::SYSWAIT(0.3);
    EXPECT_EQ(held(), before);
}

TEST_F(Browser, EveryWayOutReleasesWhatTheWindowHeld) {
    Held before = held();
    {
        // Closed by the system menu's close after a wait.
        IENAVIGATE(rec.url("/a"), "out-a", "", 0.5);
        EXPECT_TRUE(close_window(find_top("out-a")));
    }
    {
        // Destroyed without asking, after its print action took the control's object.
        IENAVIGATE(rec.url("/b"), "out-b", STRTOBYTEARRAY("q=2"), 0.5);
        HWND h = find_top("out-b");
        ASSERT_NE(h, nullptr);
        DestroyWindow(h);
    }
    {
        // Without a wait inside a running loop: the function returns at once, the window stays.
        kit::LoopScope running;
        auto t0 = steady_clock::now();
        auto r = IENAVIGATE(rec.url("/c"), "out-c");
        EXPECT_FALSE(r.has_value());
        EXPECT_LT(duration<double>(steady_clock::now() - t0).count(), 1.0);
        HWND h = find_top("out-c");
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(close_window(h));
    }
    {
        // A time-out of 0 asks for no wait, as none does.
        kit::LoopScope running;
        int done = 0;
        auto t0 = steady_clock::now();
        auto r = IENAVIGATE(rec.url("/e"), "out-e", "", 0, std::nullopt, {},
                            [&](const std::string &, int) { ++done; });
        EXPECT_FALSE(r.has_value());
        EXPECT_EQ(done, 0);
        EXPECT_LT(duration<double>(steady_clock::now() - t0).count(), 1.0);
        EXPECT_TRUE(close_window(find_top("out-e")));
    }
    {
        // Without a wait and without a loop: the window runs its own until it closes.
        std::thread user([&] {
            HWND h = nullptr;
            if (drive::wait_for([&] { return (h = find_top("out-d")) != nullptr; }, 10000))
                PostMessageA(h, WM_CLOSE, 0, 0);
        });
        auto r = IENAVIGATE(rec.url("/d"), "out-d");
        user.join();
        EXPECT_FALSE(r.has_value());
        EXPECT_EQ(find_top("out-d"), nullptr);
    }
    kit::SYSWAIT(0.3);
    EXPECT_EQ(held(), before);
}

TEST_F(Browser, AWindowTheSystemRefusesOpensNothingAndTheCallReturns) {
    Held before = held();
    {
        testsupport::RefuseWindows refuse("TovixWindow", "refused");
        ASSERT_TRUE(refuse.hooked());
        // A loop run for a window that is not there would never end: this ends it after a while.
        std::atomic<bool> returned{false};
        const DWORD tid = GetCurrentThreadId();
        std::thread watchdog([&] {
            for (int i = 0; i < 100 && !returned; ++i)
                std::this_thread::sleep_for(milliseconds(100));
            if (!returned)
                PostThreadMessageA(tid, WM_QUIT, 0, 0);
        });
        auto t0 = steady_clock::now();
        auto r = IENAVIGATE(rec.url("/refused"), "refused");
        returned = true;
        watchdog.join();
        EXPECT_LT(duration<double>(steady_clock::now() - t0).count(), 3.0);
        EXPECT_FALSE(r.has_value());
        EXPECT_EQ(refuse.refused, 1);
    }
    kit::SYSWAIT(0.3);
    EXPECT_EQ(find_top("refused"), nullptr);
    EXPECT_EQ(held(), before);
}

TEST_F(Browser, AnErrorThatBreaksOutAtTheRequestLeavesNoWindowBehind) {
    // On a thread without OLE the control cannot be made: its request fails, after the window
    // was made and before it was shown.
    Held before, after;
    bool left = false;
    std::thread other([&] {
        before = held();
        left = !rt::guard_errors([&] { IENAVIGATE(rec.url("/broken"), "broken", "", 0.5); });
        after = held();
    });
    other.join();
    EXPECT_TRUE(left);
    EXPECT_EQ(after, before);
    EXPECT_EQ(find_top("broken"), nullptr);
}

namespace {
// The error handler for the lifetime of the object; the one before comes back after.
class HandlerFor {
public:
    explicit HandlerFor(rt::Handler h) : old_(rt::set_error_handler(std::move(h))) {}
    ~HandlerFor() { rt::set_error_handler(std::move(old_)); }
    HandlerFor(const HandlerFor &) = delete;
    HandlerFor &operator=(const HandlerFor &) = delete;

private:
    rt::Handler old_;
};
} // namespace

// Only the control's own failures end the wait: an error of a timer served meanwhile meets the
// handler, and the wait goes on. When it ends no loop runs around the call, as none did before.
TEST_F(Browser, AnErrorOfAnotherCallbackDuringTheWaitMeetsTheHandler) {
    std::vector<std::string> seen;
    HandlerFor handler([&](const rt::ErrorRecord &e) {
        seen.push_back(e.operation);
        return rt::Value(false);
    });
    kit::TTimer tick(
        200,
        [&] {
            if (!seen.empty())
                return;
            rt::ErrorRecord e;
            e.description = "Test failure";
            e.operation = "TICK";
            e.can_default = true;
            rt::raise(e);
        },
        main_window()->hWnd);
    tick.Activate();
    std::vector<std::pair<std::string, int>> done;
    bool running = true;
    auto t0 = steady_clock::now();
    auto r = IENAVIGATE(rec.url("/other"), "other", "", 1, std::nullopt, {},
                        [&](const std::string &html, int stage) {
                            done.push_back({html, stage});
                            running = kit::LWRUNNING();
                        });
    double secs = duration<double>(steady_clock::now() - t0).count();
    tick.End();
    EXPECT_EQ(seen, std::vector<std::string>{"TICK"});
    EXPECT_EQ(r, std::optional<std::string>(""));
    EXPECT_GE(secs, 0.9) << "the wait ran to its limit";
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], std::make_pair(std::string(""), 3));
    EXPECT_FALSE(running);
    EXPECT_TRUE(close_window(find_top("other")));
}

TEST_F(Browser, ABlankAddressOpensNothing) {
    Held before = held();
    EXPECT_FALSE(IENAVIGATE("  ", "blank", "x=1", 1).has_value());
    EXPECT_EQ(held(), before);
    EXPECT_EQ(find_top("blank"), nullptr);
}

TEST_F(Browser, AHostThatDoesNotAnswerIsReportedAndTheRequestStillGoes) {
    struct Case {
        std::string url;
        bool box;
    };
    std::string port = std::to_string(rec.port());
    // No "/" after the host leaves the host to test empty; only "http://" itself is tested.
    const Case cases[] = {
        {"http://127.0.0.1:" + port, true},
        {"HTTP://127.0.0.1:" + port, false},
        {"http://127.0.0.1:" + port + "/", false},
    };
    size_t n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        std::atomic<bool> stop{false};
        std::string box_text;
        std::thread user([&] {
            while (!stop) {
                if (HWND box = drive::find_dialog("unanswered", self)) {
                    box_text = drive::box_text(box);
                    drive::click(GetDlgItem(box, IDOK));
                }
                std::this_thread::sleep_for(milliseconds(30));
            }
        });
        IENAVIGATE(c.url, "unanswered", "", 0.5);
        stop = true;
        user.join();
        EXPECT_EQ(box_text,
                  c.box ? "Connecting to http:// ...\r\n\r\nMake sure you're connected to the internet "
                          "and check the firewall settings if applicable"
                        : "");
        EXPECT_TRUE(serve_until([&] { return rec.requests().size() > n; }));
        n = rec.requests().size();
        EXPECT_TRUE(close_window(find_top("unanswered")));
    }
}

TEST_F(Browser, PrintWithoutAPageFailsQuietly) {
    IENAVIGATE(rec.url("/print"), "print", "", 0.5);
    HWND h = find_top("print");
    ASSERT_NE(h, nullptr);
    HWND tb = find_descendant(h, TOOLBARCLASSNAMEA);
    ASSERT_NE(tb, nullptr);
    size_t windows_before = drive::top_windows(self).size();
    press(h, tb, toolbar_buttons(tb).front());
    kit::SYSWAIT(1.0);
    EXPECT_EQ(drive::top_windows(self).size(), windows_before) << "no box, no dialog";
    EXPECT_TRUE(IsWindow(h));
    press(h, tb, toolbar_buttons(tb).front());
    kit::SYSWAIT(0.3);
    EXPECT_TRUE(close_window(h));
}

TEST_F(Browser, ATitleLeftBlankIsTheMainWindowsCaption) {
    IENAVIGATE(rec.url("/untitled"), "", "", 0.5);
    EXPECT_TRUE(close_window(find_top("Tovix rel. 1.3", main_window()->hWnd)));
}

namespace {
// Sets a value of HKCU for the lifetime of the object and puts back what was there.
class UserValue {
public:
    UserValue(const char *key, const char *name, const std::string &value) : key_(key), name_(name) {
        HKEY k;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr))
            return;
        char buf[256];
        DWORD n = sizeof buf, type = 0;
        if (!RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE *>(buf), &n) && type == REG_SZ)
            old_ = std::string(buf, n ? n - 1 : 0);
        RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                       DWORD(value.size() + 1));
        RegCloseKey(k);
    }
    ~UserValue() {
        HKEY k;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, key_, 0, KEY_ALL_ACCESS, &k))
            return;
        if (old_)
            RegSetValueExA(k, name_, 0, REG_SZ, reinterpret_cast<const BYTE *>(old_->c_str()),
                           DWORD(old_->size() + 1));
        else
            RegDeleteValueA(k, name_);
        RegCloseKey(k);
    }

private:
    const char *key_, *name_;
    std::optional<std::string> old_;
};
} // namespace

// Runs in a copy of this program started with the visual styles off.
TEST(BrowserClassic, WithoutVisualStylesAButtonBarHoldsPrintAndClose) {
    if (!getenv("TOVIX_CLASSIC_BAR")) {
        UserValue off("Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", "ThemeActive", "0");
        SetEnvironmentVariableA("TOVIX_CLASSIC_BAR", "1");
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        testsupport::Proc copy(testsupport::quote(exe) + " --gtest_filter=BrowserClassic.*");
        SetEnvironmentVariableA("TOVIX_CLASSIC_BAR", nullptr);
        EXPECT_EQ(copy.wait(120000), 0) << "the copy's checks failed";
        return;
    }
    ASSERT_FALSE(kit::ISAPPTHEMED());
    main_window();
    browsertest::Recorder rec;
    IENAVIGATE(rec.url("/classic"), "classic", "", 0.5);
    HWND h = find_top("classic");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(find_descendant(h, REBARCLASSNAMEA), nullptr);
    HWND tb = find_descendant(h, TOOLBARCLASSNAMEA);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(GetParent(tb), h);
    std::vector<int> ids = toolbar_buttons(tb);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[1], 0) << "close starts a group of its own";
    DWORD size = DWORD(SendMessageA(tb, TB_GETBUTTONSIZE, 0, 0));
    EXPECT_EQ(LOWORD(size), 30);
    EXPECT_EQ(HIWORD(size), 30);
    expect_fills_below(h, tb);
    // A right click on the bar does nothing; its close button closes the window.
    NMMOUSE nm{};
    nm.hdr.hwndFrom = tb;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID(tb));
    nm.hdr.code = UINT(NM_RCLICK);
    SendMessageA(h, WM_NOTIFY, nm.hdr.idFrom, LPARAM(&nm));
    EXPECT_TRUE(IsWindow(h));
    press(h, tb, ids.back());
    EXPECT_TRUE(serve_until([&] { return !IsWindow(h); }, 5000));
}
