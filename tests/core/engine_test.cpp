#include <gtest/gtest.h>

#include <map>

#include "core/tovix_engine.hpp"
#include "kit/caption_list.hpp"

namespace {

enum class Reaction { close, stay };

struct FakeWindow {
    std::uintptr_t h;
    std::string caption;
    Reaction reaction;
};

// A scripted desktop: windows in Z order, the close requests they got.
struct FakeDesk {
    std::vector<FakeWindow> windows;
    std::vector<std::string> phantoms; // listed captions that no window search finds
    std::map<std::uintptr_t, int> requests;
    int passes = 0;

    engine::KillOps ops() {
        engine::KillOps o;
        o.first_match = [this](const std::string &t) -> std::optional<std::string> {
            ++passes;
            for (auto &w : windows)
                if (w.caption.find(t) != std::string::npos)
                    return w.caption;
            for (auto &p : phantoms)
                if (p.find(t) != std::string::npos)
                    return p;
            return std::nullopt;
        };
        o.find = [this](const std::string &c) -> std::uintptr_t {
            for (auto &w : windows)
                if (w.caption == c)
                    return w.h;
            return 0;
        };
        o.send = [this](std::uintptr_t h) {
            ++requests[h];
            for (size_t i = 0; i < windows.size(); ++i)
                if (windows[i].h == h && windows[i].reaction == Reaction::close)
                    windows.erase(windows.begin() + i);
        };
        return o;
    }
};

} // namespace

TEST(KillPasses, StubbornWindowGetsTwentyOneRequestsAndLaterMatchesAreLeft) {
    FakeDesk d;
    d.windows = {{11, "a x first", Reaction::close}, {12, "b x stays", Reaction::stay},
                 {13, "c x after", Reaction::close}};
    std::string report = engine::kill_passes("x", d.ops());
    EXPECT_EQ(d.requests[11], 1);
    EXPECT_EQ(d.requests[12], 21);
    EXPECT_EQ(d.requests.count(13), 0u);
    EXPECT_EQ(report, engine::kill_line(11, "a x first") + engine::kill_line(12, "b x stays"));
}

TEST(KillPasses, VanishedWindowGivesHandleZeroPasses) {
    FakeDesk d;
    d.windows = {{7, "x one", Reaction::close}};
    d.phantoms = {"x gone"};
    std::string report = engine::kill_passes("x", d.ops());
    // one pass closes 7, one records the change to 0, twenty more count toward the limit
    EXPECT_EQ(report, engine::kill_line(7, "x one") + engine::kill_line(0, "x gone"));
    EXPECT_EQ(d.passes, 1 + 1 + 20 + 1);
    EXPECT_EQ(d.requests.count(0), 0u);
}

TEST(KillPasses, PhantomFromTheStartIsNeverRecorded) {
    FakeDesk d;
    d.phantoms = {"x gone"};
    EXPECT_EQ(engine::kill_passes("x", d.ops()), "");
    EXPECT_EQ(d.passes, 21);
}

TEST(KillPasses, DuplicateCaptionsCloseOnePerPass) {
    FakeDesk d;
    d.windows = {{5, "x dup", Reaction::close}, {6, "x dup", Reaction::close}, {8, "other", Reaction::close}};
    std::string report = engine::kill_passes("x", d.ops());
    EXPECT_EQ(report, engine::kill_line(5, "x dup") + engine::kill_line(6, "x dup"));
    ASSERT_EQ(d.windows.size(), 1u);
    EXPECT_EQ(d.windows[0].h, 8u);
}

TEST(KillPasses, EveryChangeOfHandleIsRecorded) {
    std::vector<std::uintptr_t> finds = {1, 1, 2, 1};
    size_t pass = 0;
    engine::KillOps o;
    o.first_match = [&](const std::string &) -> std::optional<std::string> {
        if (pass == finds.size())
            return std::nullopt;
        return "x";
    };
    o.find = [&](const std::string &) { return finds[pass++]; };
    std::vector<std::uintptr_t> sent;
    o.send = [&](std::uintptr_t h) { sent.push_back(h); };
    std::string report = engine::kill_passes("x", o);
    EXPECT_EQ(report, engine::kill_line(1, "x") + engine::kill_line(2, "x") + engine::kill_line(1, "x"));
    EXPECT_EQ(sent, finds);
}

TEST(KillPasses, ReportLineRightAlignsTheHandle) {
    EXPECT_EQ(engine::kill_line(123456, "Untitled - Notepad"), "\r\n    123456: Untitled - Notepad");
    EXPECT_EQ(engine::kill_line(0, ""), "\r\n         0: ");
}

TEST(CaptionList, KeepsOnlyCaptionsNoEarlierOneBeginsWith) {
    struct Case {
        std::vector<std::string> walk, want;
    };
    const Case cases[] = {
        {{"", "a", ""}, {"", "a"}},
        {{"a", "", "b"}, {"a", "b"}},
        {{"Notepad - x", "Notepad", "Notepad - x", "Note"}, {"Notepad - x"}},
        {{"Note", "Notepad"}, {"Note", "Notepad"}},
        {{"ab", "abc", "a", "b"}, {"ab", "abc", "b"}},
        {{"x", "X"}, {"x", "X"}},
    };
    for (const auto &c : cases) {
        kit::CaptionList l;
        for (auto &s : c.walk)
            l.add(s);
        EXPECT_EQ(l.items(), c.want);
    }
}

TEST(ListText, MatchesCaseSensitivelyAndListsAllForBlank) {
    std::vector<std::string> caps = {"", "Untitled - Notepad", "notepad help", "Calc"};
    EXPECT_EQ(engine::list_text(caps, "Notepad"), "Untitled - Notepad\r\n");
    EXPECT_EQ(engine::list_text(caps, ""), "\r\nUntitled - Notepad\r\nnotepad help\r\nCalc\r\n");
    EXPECT_EQ(engine::list_text(caps, "  "), "\r\nUntitled - Notepad\r\nnotepad help\r\nCalc\r\n");
    EXPECT_EQ(engine::list_text(caps, "zzz"), "");
}
