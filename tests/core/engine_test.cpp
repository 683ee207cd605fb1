/*
 * Tests the window-closing engine, the caption lists and the list and report text builders against
 * a scripted desktop instead of real windows. FakeDesk holds the windows in Z order and hands the
 * engine a KillOps whose callbacks snapshot, read, test and send close requests to that list,
 * counting each call. Each window's Reaction decides what a request does to the list. Tests fill
 * the desk, run engine::kill_passes, then check the report text, the request counts and which
 * windows are left.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/tovix_engine.hpp"
#include "kit/ui/caption_list.hpp"
#include "rt/wide.hpp"

namespace {

// How a fake window answers a close request: close removes it, stay keeps it in place, bottom
// moves it to the end of the Z order, recreate replaces it on top under a new handle, unanswered
// reports no answer, retitle changes its caption to "renamed".
enum class Reaction { close, stay, bottom, recreate, unanswered, retitle };

struct FakeWindow {
    std::uintptr_t h;
    std::wstring caption;
    Reaction reaction = Reaction::close;
};

// A scripted desktop: windows in Z order from the top, the close requests they got.
struct FakeDesk {
    std::vector<FakeWindow> windows;
    // Requests per handle, counted only when the window still exists at the moment the request is
    // sent.
    std::map<std::uintptr_t, int> requests;
    // Still listed by the next snapshot but removed right after it, so reading their captions
    // gives nullopt.
    std::vector<std::uintptr_t> gone_after_snapshot; // destroyed between a snapshot and its reading
    // Recreated windows and the test-made boxes take handles from here, so the first such window
    // is 1000.
    std::uintptr_t next_handle = 1000;
    // Call counts that the tests use to check how many snapshots and caption reads a run costs.
    int snapshots = 0, reads = 0;
    std::function<void()> on_request; // another program's doings while a request is handled
    std::set<std::uintptr_t> ours;    // the program's own windows

    // The pointer points into windows and goes stale after any erase or insert.
    FakeWindow *find(std::uintptr_t h) {
        for (auto &w : windows)
            if (w.h == h)
                return &w;
        return nullptr;
    }
    // Handles are unique in every test, so at most one entry is removed.
    void erase(std::uintptr_t h) {
        for (size_t i = 0; i < windows.size(); ++i)
            if (windows[i].h == h)
                windows.erase(windows.begin() + long(i));
    }

    // The callbacks capture this, so the desk must outlive every use of the returned KillOps.
    engine::KillOps ops() {
        engine::KillOps o;
        // The handle list is copied before gone_after_snapshot is applied, which models windows
        // destroyed after enumeration.
        o.snapshot = [this] {
            ++snapshots;
            std::vector<std::uintptr_t> hs;
            for (auto &w : windows)
                hs.push_back(w.h);
            for (auto h : gone_after_snapshot)
                erase(h);
            gone_after_snapshot.clear();
            return hs;
        };
        o.caption = [this](std::uintptr_t h) -> std::optional<std::wstring> {
            ++reads;
            if (auto *w = find(h))
                return w->caption;
            return std::nullopt;
        };
        // Forms report text through the ANSI conversion, as the real program shows captions.
        o.shown = [](const std::wstring &c) { return rt::ansi_of(c); };
        o.ours = [this](std::uintptr_t h) { return ours.count(h) > 0; };
        // A window already gone gets no_window and no count. on_request may insert windows and
        // invalidate w, which is why the window is looked up again below.
        o.send = [this](std::uintptr_t h) {
            FakeWindow *w = find(h);
            if (!w)
                return engine::Sent::no_window;
            ++requests[h];
            if (on_request)
                on_request();
            w = find(h);
            // recreate inserts the copy at index 0, above every window the run has seen.
            switch (w->reaction) {
            case Reaction::close: erase(h); break;
            case Reaction::bottom: {
                FakeWindow copy = *w;
                erase(h);
                windows.push_back(copy);
                break;
            }
            case Reaction::recreate: {
                FakeWindow copy = *w;
                copy.h = next_handle++;
                erase(h);
                windows.insert(windows.begin(), copy);
                break;
            }
            // The window stays where it is and no answer is reported.
            case Reaction::unanswered: return engine::Sent::unanswered;
            case Reaction::retitle: w->caption = L"renamed"; break;
            case Reaction::stay: break;
            }
            return engine::Sent::answered;
        };
        return o;
    }
};

} // namespace

// Window 11 closes on its first request. Window 12 keeps ignoring the requests and gets 21 of
// them. Window 13, below it, is never asked.
TEST(KillPasses, StubbornWindowGetsTwentyOneRequestsAndLaterMatchesAreLeft) {
    FakeDesk d;
    d.windows = {{11, L"a x first"}, {12, L"b x stays", Reaction::stay}, {13, L"c x after"}};
    std::string report = engine::kill_passes(L"x", d.ops());
    EXPECT_EQ(d.requests[11], 1);
    EXPECT_EQ(d.requests[12], 21);
    EXPECT_EQ(d.requests.count(13), 0u);
    EXPECT_EQ(report, engine::kill_line(11, "a x first") + engine::kill_line(12, "b x stays"));
}

// The two windows with the same caption both close, one per pass, and each gets its own report
// line. The window that does not match stays.
TEST(KillPasses, DuplicateCaptionsCloseOnePerPass) {
    FakeDesk d;
    d.windows = {{5, L"x dup"}, {6, L"x dup"}, {8, L"other"}};
    std::string report = engine::kill_passes(L"x", d.ops());
    EXPECT_EQ(report, engine::kill_line(5, "x dup") + engine::kill_line(6, "x dup"));
    ASSERT_EQ(d.windows.size(), 1u);
    EXPECT_EQ(d.windows[0].h, 8u);
}

// However the Z order moves, a window is asked at most 21 times; each change of handle is a
// report line.
TEST(KillPasses, WindowsMovingToTheBottomGetTwentyOneRequestsEach) {
    // rfind with position 0 checks that the report begins with these four lines. Windows 1 and 2
    // are reported, then 3 is closed, then 1 is reported again when the walk reaches it at the
    // bottom.
    FakeDesk d;
    d.windows = {
        {1, L"x one", Reaction::bottom}, {2, L"x two", Reaction::bottom}, {3, L"x three"}, {4, L"no"}};
    std::string report = engine::kill_passes(L"x", d.ops());
    EXPECT_EQ(d.requests[1], 21);
    EXPECT_EQ(d.requests[2], 21);
    EXPECT_EQ(d.requests[3], 1);
    EXPECT_EQ(report.rfind(engine::kill_line(1, "x one") + engine::kill_line(2, "x two") +
                               engine::kill_line(3, "x three") + engine::kill_line(1, "x one"),
                           0),
              0u);
}

// Windows made while the run goes (a window made again when closed, a box a target opens for
// its user) are never asked.
TEST(KillPasses, WindowsMadeDuringTheRunAreLeftAlone) {
    // Window 1 closes and comes back on top as 1000, which is never asked: only handles 1 and 2
    // get requests.
    FakeDesk d;
    d.windows = {{1, L"x again", Reaction::recreate}, {2, L"x behind"}};
    EXPECT_EQ(engine::kill_passes(L"x", d.ops()),
              engine::kill_line(1, "x again") + engine::kill_line(2, "x behind"));
    EXPECT_EQ(d.requests.size(), 2u);
    ASSERT_EQ(d.windows.size(), 1u);
    EXPECT_EQ(d.windows[0].h, 1000u);

    FakeDesk box;
    box.windows = {{1, L"x asks", Reaction::stay}};
    // Each request to window 1 puts a matching box on top, until the desk holds three windows. The
    // boxes are never asked, and window 1 still gets its 21 requests.
    box.on_request = [&] {
        if (box.windows.size() < 3)
            box.windows.insert(box.windows.begin(), {box.next_handle++, L"x - Save changes?"});
    };
    engine::kill_passes(L"x", box.ops());
    EXPECT_EQ(box.requests.size(), 1u);
    EXPECT_EQ(box.requests[1], 21);
}

// Window 1 gives no answer, so the report ends with its line and window 2 is never asked.
TEST(KillPasses, UnansweredRequestEndsTheRun) {
    FakeDesk d;
    d.windows = {{1, L"x busy", Reaction::unanswered}, {2, L"x next"}};
    EXPECT_EQ(engine::kill_passes(L"x", d.ops()), engine::kill_line(1, "x busy"));
    EXPECT_EQ(d.requests[1], 1);
    EXPECT_EQ(d.requests.count(2), 0u);
}

// A window destroyed after the snapshot is skipped, never the end of the walk.
TEST(KillPasses, WindowsGoneAfterTheSnapshotAreSkipped) {
    // The captions of windows 1 and 2 read as nullopt. The walk goes on to 3 and 4, which both
    // close.
    FakeDesk d;
    d.windows = {{1, L"gone"}, {2, L"x gone too"}, {3, L"x one"}, {4, L"x two"}};
    d.gone_after_snapshot = {1, 2};
    EXPECT_EQ(engine::kill_passes(L"x", d.ops()),
              engine::kill_line(3, "x one") + engine::kill_line(4, "x two"));
    EXPECT_TRUE(d.windows.empty());
}

TEST(KillPasses, WindowThatNoLongerMatchesAfterItsRequestIsPassedOver) {
    FakeDesk d;
    // The new caption "renamed" no longer holds "x", so the window gets one request and the walk
    // moves on to window 2.
    d.windows = {{1, L"x renames", Reaction::retitle}, {2, L"x next"}};
    EXPECT_EQ(engine::kill_passes(L"x", d.ops()),
              engine::kill_line(1, "x renames") + engine::kill_line(2, "x next"));
    EXPECT_EQ(d.requests[1], 1);
}

// Windows passed over are not read again: 1000 of them above 10 or 100 matches cost one reading
// each, and closing the matches takes no fresh snapshot (each match is read once more, to see it gone).
TEST(KillPasses, PassesResumeBelowTheWindowsPassedOver) {
    // Each of the 1000 non-matching windows is read once and each match twice. That makes 1020
    // reads for 10 matches and 1200 for 100, all from one snapshot.
    for (int matches : {10, 100}) {
        FakeDesk d;
        for (int i = 0; i < 1000; ++i)
            d.windows.push_back({std::uintptr_t(i + 1), L"other " + std::to_wstring(i)});
        for (int i = 0; i < matches; ++i)
            d.windows.push_back({std::uintptr_t(5000 + i), L"x " + std::to_wstring(i)});
        engine::kill_passes(L"x", d.ops());
        EXPECT_EQ(d.windows.size(), 1000u);
        EXPECT_EQ(d.reads, 1000 + 2 * matches);
        EXPECT_EQ(d.snapshots, 1);
    }
}

TEST(KillPasses, ReportLineRightAlignsTheHandle) {
    // Each line starts with CR LF and the handle is right-aligned in ten characters: four blanks
    // before 123456, nine before 0. The wide overload formats the same way.
    EXPECT_EQ(engine::kill_line(123456, "Untitled - Notepad"), "\r\n    123456: Untitled - Notepad");
    EXPECT_EQ(engine::kill_line(0, ""), "\r\n         0: ");
    EXPECT_EQ(engine::kill_line(123456, L"\u0411 - Notepad"), L"\r\n    123456: \u0411 - Notepad");
}

// A caption is dropped when an earlier kept caption begins with it. In "ab", "abc", "a", "b", the
// caption "a" goes because "ab" begins with it, while "abc" stays. The second "" goes, and so does
// any "" after another caption. Matching is case-sensitive.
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

// Over the captions as the windows hold them: two captions that the code page shows alike are
// both listed.
TEST(CaptionList, ComparesTheCaptionsAsTheWindowsHoldThem) {
    kit::WideCaptionList l;
    for (auto c : {L"\u041c\u0438\u0440 x", L"\u0414\u043e\u043c x", L"\u041c\u0438\u0440", L"??? x"})
        l.add(c);
    EXPECT_EQ(l.items(),
              (std::vector<std::wstring>{L"\u041c\u0438\u0440 x", L"\u0414\u043e\u043c x", L"??? x"}));
}

// Matching finds the search text anywhere in the caption and is case-sensitive, so "notepad help"
// is left out. An empty or all-blank search lists every caption, the empty one too. Each caption
// ends with CR LF, and no match gives "".
TEST(ListText, MatchesCaseSensitivelyAndListsAllForBlank) {
    auto ansi = [](const std::wstring &c) { return rt::ansi_of(c); };
    std::vector<std::wstring> caps = {L"", L"Untitled - Notepad", L"notepad help", L"Calc"};
    EXPECT_EQ(engine::list_text(caps, L"Notepad", ansi), "Untitled - Notepad\r\n");
    EXPECT_EQ(engine::list_text(caps, L"", ansi), "\r\nUntitled - Notepad\r\nnotepad help\r\nCalc\r\n");
    EXPECT_EQ(engine::list_text(caps, L"  ", ansi), "\r\nUntitled - Notepad\r\nnotepad help\r\nCalc\r\n");
    EXPECT_EQ(engine::list_text(caps, L"zzz", ansi), "");
}

// A caption stays one line of the file, and no byte inside it ends the file for its readers.
TEST(ListText, WritesControlBytesOfACaptionAsBlanks) {
    // CR, LF and 0x1A each become one blank while a tab is kept, so "a\r\nb" becomes "a  b". The
    // search text is blanked the same way, which lets "\x1A" "d" find "c d e f". "a b", with a
    // single blank, does not match "a  b".
    auto ansi = [](const std::wstring &c) { return rt::ansi_of(c); };
    std::vector<std::wstring> caps = {L"a\r\nb",
                                      L"c\x1A"
                                      L"d\re\nf",
                                      L"\r\n", L"\tg"};
    EXPECT_EQ(engine::list_text(caps, L"", ansi), "a  b\r\nc d e f\r\n  \r\n\tg\r\n");
    EXPECT_EQ(engine::list_text(caps,
                                L"\x1A"
                                L"d",
                                ansi),
              "c d e f\r\n");
    EXPECT_EQ(engine::list_text(caps, L"a b", ansi), "");
}

// The program's own windows (its dialog, its main window) are passed over, whatever their caption.
TEST(KillPasses, TheProgramsOwnWindowsAreNotAsked) {
    // Windows 1 and 3 are marked as the program's own: they get no request, no report line, and
    // they stay on the desk.
    FakeDesk d;
    d.windows = {{1, L"x dialog"}, {2, L"x other"}, {3, L"x main"}, {4, L"x last"}};
    d.ours = {1, 3};
    EXPECT_EQ(engine::kill_passes(L"x", d.ops()),
              engine::kill_line(2, "x other") + engine::kill_line(4, "x last"));
    EXPECT_EQ(d.requests.count(1) + d.requests.count(3), 0u);
    EXPECT_EQ(d.windows.size(), 2u);
}

TEST(KillPasses, ReportHeadNamesTheCountOfTheLinesLeftOut) {
    // report_head lists the first n lines, then "... and k more" with k being the count left out.
    // With 2 of 5 lines that is 3. With n of 0 only the tail remains, and with n equal to the
    // count there is no tail.
    FakeDesk d;
    for (int i = 0; i < 5; ++i)
        d.windows.push_back({std::uintptr_t(10 + i), L"x " + std::to_wstring(i)});
    std::vector<engine::KillLine> lines;
    engine::kill_passes(L"x", d.ops(), &lines);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(engine::report_head(lines, 2), L"\r\n        10: x 0\r\n        11: x 1\r\n... and 3 more");
    EXPECT_EQ(engine::report_head(lines, 0), L"\r\n... and 5 more");
    EXPECT_EQ(engine::report_head(lines, 5), L"\r\n        10: x 0\r\n        11: x 1\r\n        12: x 2"
                                             L"\r\n        13: x 3\r\n        14: x 4");
}

// The report's lines hold the captions as the windows held them; the text kept for the call chain
// holds them as shown().
TEST(KillPasses, ReportLinesKeepTheCaptionsAsTheWindowsHoldThem) {
    // The replacement shown() gives each caption's wchar_t count. Both captions count 6: "x " plus
    // four letters, and "x " plus a surrogate pair, a blank and one letter. The returned report
    // uses these texts, while lines and report_head keep the original captions.
    FakeDesk d;
    d.windows = {{7, L"x \u0411\u043b\u043e\u043a"}, {8, L"x \U0001F600 \u00e9"}};
    engine::KillOps ops = d.ops();
    ops.shown = [](const std::wstring &c) { return "shown " + std::to_string(c.size()); };
    std::vector<engine::KillLine> lines;
    EXPECT_EQ(engine::kill_passes(L"x", ops, &lines), "\r\n         7: shown 6\r\n         8: shown 6");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].h, 7u);
    EXPECT_EQ(lines[0].caption, L"x \u0411\u043b\u043e\u043a");
    EXPECT_EQ(lines[1].h, 8u);
    EXPECT_EQ(lines[1].caption, L"x \U0001F600 \u00e9");
    EXPECT_EQ(engine::report_head(lines, 2),
              L"\r\n         7: x \u0411\u043b\u043e\u043a\r\n         8: x \U0001F600 \u00e9");
}

TEST(KillPasses, OneRowBlanksControlCharacters) {
    // Unlike list_text, one_row also turns a tab into a blank. CR LF gives two blanks, and 0x1A
    // followed by a blank gives "c  d".
    EXPECT_EQ(engine::one_row(L"a\tb\r\nc\x1a d\u00e9"), L"a b  c  d\u00e9");
    EXPECT_EQ(engine::one_row(L""), L"");
}
