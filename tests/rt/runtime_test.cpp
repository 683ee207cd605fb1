// The runtime's error core and the call chain.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>

#include "core/tmutex.hpp"
#include "kit/ui/running.hpp"
#include "kit/ui/window.hpp"
#include "rt/classes.hpp"
#include "rt/error.hpp"
#include "rt/frame.hpp"

using rt::ErrorRecord;
using rt::Value;

namespace {

// Installs a handler for one test and puts the previous one back.
struct HandlerFor {
    // The handler that was installed before this guard; the destructor puts it back so a test's
    // handler does not outlive the test.
    rt::Handler old;
    explicit HandlerFor(rt::Handler h) : old(rt::set_error_handler(std::move(h))) {}
    ~HandlerFor() { rt::set_error_handler(std::move(old)); }
};

// Builds an error record with the fixed gencode 99 and subsystem "TEST"; retry and dflt set the
// can_retry and can_default flags a handler reads.
ErrorRecord record(bool retry, bool dflt) {
    ErrorRecord e;
    e.gencode = 99;
    e.subsystem = "TEST";
    e.can_retry = retry;
    e.can_default = dflt;
    return e;
}

// An operation with its own retry loop; returns how it ended.
std::string failing_op(int succeed_on_try, int &tries) {
    // Each pass counts one try. A try whose number equals succeed_on_try ends the loop; otherwise
    // the handler's answer to the raise picks the way out. Example: succeed_on_try 3 with answers
    // true, true retries tries 1 and 2 and returns "done" on try 3.
    for (;;) {
        if (++tries == succeed_on_try)
            return "done";
        Value a = rt::raise(record(true, true));
        if (a.is_true())
            continue;
        // A numeric answer is a substitute result shown through CVALTOCHAR. An answer that is
        // neither true nor a number, such as false, falls through to "default".
        if (a.is_number())
            return "substitute " + rt::CVALTOCHAR(a);
        return "default";
    }
}

} // namespace

// set_error_handler returns the handler it replaced, so swapping twice restores the first. raise
// calls whichever handler is installed at that moment.
TEST(Handler, SwapReturnsThePreviousHandler) {
    auto first = [](const ErrorRecord &) { return Value(1); };
    auto second = [](const ErrorRecord &) { return Value(2); };
    HandlerFor keep(first);
    rt::Handler prev = rt::set_error_handler(second);
    ASSERT_TRUE(prev);
    EXPECT_EQ(prev(ErrorRecord{}).number(), 1);
    EXPECT_EQ(rt::raise(ErrorRecord{}).number(), 2);
    rt::Handler back = rt::set_error_handler(prev);
    EXPECT_EQ(back(ErrorRecord{}).number(), 2);
    EXPECT_EQ(rt::raise(ErrorRecord{}).number(), 1);
}

TEST(Handler, AnswerGoesBackToTheFailingOperation) {
    std::vector<Value> answers;
    size_t next = 0;
    int seen_depth = -1;
    // The handler records handler_depth while it runs. The test expects 1 inside the handler and 0
    // afterwards, so the depth is raised only for the duration of the handler call.
    HandlerFor h([&](const ErrorRecord &e) {
        EXPECT_TRUE(e.can_retry);
        seen_depth = rt::handler_depth();
        return answers[next++];
    });
    // Each case gives the handler's answers in order, the try that succeeds (99 is never reached),
    // the expected result and the try count. The second case retries once on true, then gets false
    // and returns "default" after 2 tries.
    struct Case {
        std::vector<Value> answers;
        int succeed_on;
        std::string result;
        int tries;
    } cases[] = {
        {{true, true}, 3, "done", 3},
        {{true, false}, 99, "default", 2},
        {{Value(0)}, 99, "substitute 0", 1},
        {{Value(false)}, 99, "default", 1},
    };
    // answers and next are captured by reference, so resetting them here feeds each case its own
    // answers from the start.
    for (const auto &c : cases) {
        answers = c.answers;
        next = 0;
        int tries = 0;
        EXPECT_EQ(failing_op(c.succeed_on, tries), c.result);
        EXPECT_EQ(tries, c.tries);
    }
    EXPECT_EQ(seen_depth, 1);
    EXPECT_EQ(rt::handler_depth(), 0);
}

// guard runs its function and returns true only if the function ran to the end. break_guard leaves
// the innermost guard at once, so step 2 is never pushed.
TEST(Guard, BreakLeavesTheStretchAtOnce) {
    std::vector<int> steps;
    bool completed = rt::guard([&] {
        steps.push_back(1);
        rt::break_guard();
        steps.push_back(2);
    });
    EXPECT_FALSE(completed);
    EXPECT_EQ(steps, std::vector<int>{1});
    EXPECT_TRUE(rt::guard([&] { steps.push_back(3); }));
    // An inner break leaves only the inner stretch.
    bool outer = rt::guard([&] {
        EXPECT_FALSE(rt::guard([] { rt::break_guard(); }));
        steps.push_back(4);
    });
    EXPECT_TRUE(outer);
    EXPECT_EQ(steps, (std::vector<int>{1, 3, 4}));
}

// Inside guard_errors a raised error does not reach the installed handler. The body is left at the
// raise (after stays false) and guard_errors returns false. Once it returns, the outer handler is
// back, so the next raise reaches it and outer_calls becomes 1.
TEST(Guard, ErrorsInsideGuardErrorsBreakOutAndTheHandlerComesBack) {
    int outer_calls = 0;
    HandlerFor h([&](const ErrorRecord &) {
        ++outer_calls;
        return Value(false);
    });
    bool after = false;
    EXPECT_FALSE(rt::guard_errors([&] {
        rt::raise(record(true, true));
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(outer_calls, 0);
    EXPECT_EQ(rt::handler_depth(), 0);
    rt::raise(record(false, true));
    EXPECT_EQ(outer_calls, 1);
}

TEST(Guard, BreakInsideAWindowCallbackLeavesThroughTheKitsMessageLoop) {
    auto w = kit::TWindow::New("guard test", WS_OVERLAPPED);
    ASSERT_NE(w->hWnd, nullptr);
    bool after_loop = false;
    // bSocket is the callback the window runs for WM_SOCKET_NOTIFY. The posted message makes the
    // loop call it, so break_guard has to unwind through kit::message_loop; after_loop staying
    // false shows the loop did not return normally.
    w->bSocket = [](WPARAM, LPARAM) { rt::break_guard(); };
    bool completed = rt::guard([&] {
        PostMessageA(w->hWnd, kit::WM_SOCKET_NOTIFY, 0, 0);
        kit::message_loop();
        after_loop = true;
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(after_loop);
    EXPECT_FALSE(kit::LWRUNNING()); // the loop's mark went with it
    DestroyWindow(w->hWnd);
}

// A zero divisor raises an EG_ZERODIV record with subsystem "BASE", the operator and both operands
// as args. A numeric answer becomes the result; a non-numeric one gives 0. The five raises are
// 7/0, 7%0, 7.5/0.0, 1/0 (answered 9) and 1.0%0.0.
TEST(Division, ZeroDivisorGoesToTheHandlerWhoseNumberIsTheResult) {
    std::vector<ErrorRecord> seen;
    Value answer = Value(0);
    HandlerFor h([&](const ErrorRecord &e) {
        seen.push_back(e);
        return answer;
    });
    EXPECT_EQ(rt::div(7, 0), 0);
    EXPECT_EQ(rt::mod(7, 0), 0);
    EXPECT_EQ(rt::div(7.5, 0.0), 0.0);
    answer = Value(9);
    EXPECT_EQ(rt::div(1, 0), 9);
    answer = Value(true); // not a number: the result is 0
    EXPECT_EQ(rt::mod(1.0, 0.0), 0.0);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].gencode, rt::EG_ZERODIV);
    EXPECT_EQ(seen[0].description.value_or(""), "Zero divisor");
    EXPECT_EQ(seen[0].subsystem.value_or(""), "BASE");
    EXPECT_EQ(seen[0].operation, "/");
    EXPECT_EQ(seen[1].operation, "%");
    ASSERT_TRUE(seen[0].args.has_value());
    ASSERT_EQ(seen[0].args->size(), 2u);
    EXPECT_EQ((*seen[0].args)[0].number(), 7);
    EXPECT_EQ((*seen[0].args)[1].number(), 0);
    // Ordinary divisions do not reach the handler, nor does the one that would trap.
    EXPECT_EQ(rt::div(7, 2), 3);
    EXPECT_EQ(rt::mod(7, 2), 1);
    EXPECT_EQ(rt::mod(7.5, 2.0), 1.5);
    // INT_MIN / -1 has no int result. div gives INT_MIN and mod gives 0, and neither counts as a
    // zero divisor.
    EXPECT_EQ(rt::div(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(rt::mod(INT_MIN, -1), 0);
    EXPECT_EQ(seen.size(), 5u);
}

namespace {
unsigned g_inner_raise_line = 0;
unsigned g_call_line = 0;

// RT_SITE takes the caller's call site, so outer calls inner("abc") with no extra argument.
// RT_FRAME pushes a frame named INNER, and RT_PARAMS and RT_LOCALS attach the named variables so
// call_chain can show them as typed values.
void inner(const std::string &cText, RT_SITE) {
    RT_FRAME("INNER");
    RT_PARAMS(cText);
    double nZero = 0;
    std::vector<int> aThree{1, 2, 3};
    std::shared_ptr<TMutex> oMutex = std::make_shared<TMutex>();
    std::optional<int> uNone;
    std::string cPassword = "hunter2";
    // The five locals give the type letters N, A, O, U and C. rt::secret marks the password, so
    // the chain reports it as secret with empty text.
    RT_LOCALS(nZero, aThree, oMutex, uNone, rt::secret(cPassword));
    // The raise is on the next line, so INNER's recorded line must equal this value.
    g_inner_raise_line = __LINE__ + 1;
    rt::raise(ErrorRecord{});
}

void outer() {
    RT_FRAME("TOUTER:RUN");
    g_call_line = __LINE__ + 1;
    inner("abc");
}
} // namespace

// The handler takes call_chain while the error is live; index 0 is the innermost frame. proc_name
// past the last frame gives "". Once outer returns, no frame is left and top_frame is null.
TEST(CallChain, NamesFilesLinesAndTypedValues) {
    std::vector<rt::FrameInfo> chain;
    HandlerFor h([&](const ErrorRecord &) {
        chain = rt::call_chain();
        EXPECT_EQ(rt::proc_name(0), "INNER");
        EXPECT_EQ(rt::proc_name(1), "TOUTER:RUN");
        EXPECT_EQ(rt::proc_name(50), "");
        return Value(false);
    });
    outer();
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].name, "INNER");
    // The frame's file is the base name only, with no directory.
    EXPECT_EQ(chain[0].file, "runtime_test.cpp");
    EXPECT_EQ(chain[0].line, g_inner_raise_line);
    EXPECT_EQ(chain[1].name, "TOUTER:RUN");
    EXPECT_EQ(chain[1].line, g_call_line);
    ASSERT_EQ(chain[0].params.size(), 1u);
    EXPECT_EQ(chain[0].params[0].type(), 'C');
    EXPECT_EQ(chain[0].params[0].text(), "abc");
    ASSERT_EQ(chain[0].locals.size(), 5u);
    std::string types;
    for (auto &v : chain[0].locals)
        types += v.type();
    EXPECT_EQ(types, "NAOUC");
    EXPECT_EQ(chain[0].locals[1].items().size(), 3u);
    EXPECT_EQ(chain[0].locals[2].text(), "TMUTEX");
    EXPECT_TRUE(chain[0].locals[4].is_secret());
    EXPECT_EQ(chain[0].locals[4].text(), "");
    EXPECT_EQ(rt::top_frame(), nullptr);
}

namespace {
unsigned g_lines[4];
// Three routines written the program's way, each in the middle of a call to the next.
void DEEPEST(int nLevel, RT_SITE);
void MIDDLE(int nLevel, RT_SITE) {
    RT_FRAME("MIDDLE", nLevel);
    int nNext = nLevel + 1;
    RT_LOCALS(nNext);
    // The line of the DEEPEST call is what MIDDLE's frame shows while DEEPEST raises.
    g_lines[1] = __LINE__ + 1;
    DEEPEST(nNext);
    g_lines[3] = __LINE__; // back here: the line moves on with the next call or raise
    rt::raise(ErrorRecord{});
}
void DEEPEST(int nLevel, rt::Site rt_site) {
    RT_FRAME("DEEPEST", nLevel);
    g_lines[0] = __LINE__ + 1;
    rt::raise(ErrorRecord{});
}
// Its caller is the system: a code block takes no call site.
void run_block(const std::function<void()> &f) { f(); }
// Three raises happen in order: DEEPEST's, MIDDLE's own, and the block's. RT_BLOCK pushes a frame
// for the lambda that run_block calls without a call site.
void OUTERMOST() {
    RT_FRAME("OUTERMOST");
    g_lines[2] = __LINE__ + 1;
    MIDDLE(1);
    run_block([] {
        RT_BLOCK("(b)OUTERMOST");
        rt::raise(ErrorRecord{});
    });
}
} // namespace

// seen[1] is MIDDLE's own raise, at the line after g_lines[3], while OUTERMOST still shows the
// line of MIDDLE(1). seen[2] is the block's frame, with OUTERMOST as its caller.
TEST(CallChain, EachDepthShowsTheLineOfTheCallInProgress) {
    std::vector<std::vector<rt::FrameInfo>> seen;
    HandlerFor h([&](const ErrorRecord &) {
        seen.push_back(rt::call_chain());
        return Value(false);
    });
    OUTERMOST();
    ASSERT_EQ(seen.size(), 3u);
    const auto &a = seen[0];
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].name, "DEEPEST");
    EXPECT_EQ(a[0].line, g_lines[0]);
    EXPECT_EQ(a[1].name, "MIDDLE");
    EXPECT_EQ(a[1].line, g_lines[1]);
    EXPECT_EQ(a[2].name, "OUTERMOST");
    EXPECT_EQ(a[2].line, g_lines[2]);
    ASSERT_EQ(a[0].params.size(), 1u);
    EXPECT_EQ(a[0].params[0].number(), 2);
    ASSERT_EQ(a[1].params.size(), 1u);
    EXPECT_EQ(a[1].params[0].number(), 1);
    ASSERT_EQ(a[1].locals.size(), 1u);
    EXPECT_EQ(a[1].locals[0].number(), 2);
    const auto &b = seen[1];
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].name, "MIDDLE");
    EXPECT_EQ(b[0].line, g_lines[3] + 1);
    EXPECT_EQ(b[1].line, g_lines[2]);
    const auto &c = seen[2];
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].name, "(b)OUTERMOST");
    EXPECT_EQ(c[1].name, "OUTERMOST");
}

// A variable registered with RT_LOCALS leaves the chain when its scope ends. b shows while its
// block is open; afterwards only the parameter a remains.
TEST(CallChain, VariablesLeaveTheChainWithTheirScope) {
    RT_FRAME("SCOPES");
    int a = 1;
    RT_PARAMS(a);
    {
        int b = 2;
        RT_LOCALS(b);
        EXPECT_EQ(rt::call_chain()[0].locals.size(), 1u);
    }
    auto c = rt::call_chain();
    EXPECT_EQ(c[0].params.size(), 1u);
    EXPECT_EQ(c[0].locals.size(), 0u);
}

// note_class records each class name once, in order of its first note, and a repeat note of
// TFIRSTCLASS adds nothing. Constructing a TMutex notes "TMUTEX". pos gives list.size() for a
// missing name, so the size bound checks that a name is present.
TEST(Classes, NotedOnceInOrderOfFirstCreation) {
    rt::note_class("TFIRSTCLASS");
    rt::note_class("TSECONDCLASS");
    rt::note_class("TFIRSTCLASS");
    TMutex m;
    const auto &list = rt::classes_in_use();
    auto pos = [&](const char *n) { return std::find(list.begin(), list.end(), n) - list.begin(); };
    EXPECT_LT(pos("TFIRSTCLASS"), pos("TSECONDCLASS"));
    EXPECT_LT(pos("TSECONDCLASS"), long(list.size()));
    EXPECT_LT(pos("TMUTEX"), long(list.size()));
    EXPECT_EQ(std::count(list.begin(), list.end(), "TFIRSTCLASS"), 1);
}
