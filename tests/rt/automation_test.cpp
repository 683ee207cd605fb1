// The automation client against a running object of the test and Wine's own servers.
#include <gtest/gtest.h>

#include "rt/automation.hpp"
#include "rt/error.hpp"
#include "rt/exit.hpp"
#include "rt/frame.hpp"
#include "test_object.hpp"

namespace {

// Registered globally, so init_ole runs once before any test of this program.
struct Ole : testing::Environment {
    void SetUp() override { rt::init_ole(); }
};
// The pointer is kept only so that the registration runs during static initialisation.
const auto *const ole_env = testing::AddGlobalTestEnvironment(new Ole);

// The first error the call raised: its description and operation, or "none". The handler takes
// the default, so the call goes on and may raise again.
template <class F> std::pair<std::string, std::string> failure_of(F f) {
    // Starting at "none" tells a call that raised nothing apart from one that did; only the first
    // error is recorded.
    std::pair<std::string, std::string> seen{"none", ""};
    // set_error_handler returns the previous handler, which is restored after f so later tests see
    // their own.
    auto before = rt::set_error_handler([&](const rt::ErrorRecord &e) {
        // Every error raised here must be tagged with the automation subsystem.
        EXPECT_EQ(e.subsystem.value_or(""), rt::automation_subsystem);
        if (seen.first == "none")
            seen = {e.description.value_or(""), e.operation};
        return rt::Value(false);
    });
    f();
    rt::set_error_handler(before);
    return seen;
}

// The test's object, running and attached to.
class RunningObject : public testing::Test {
protected:
    void SetUp() override {
        // The object must be registered as running before attach can find it by its prog id.
        ASSERT_TRUE(running.ok);
        d = rt::Dispatch::attach(testobj::prog_id);
        ASSERT_TRUE(d);
    }
    // Members are built in declaration order, so running wraps an obj that already exists, and d
    // is attached only in SetUp.
    testobj::Object obj;
    testobj::Running running{obj};
    rt::Dispatch d;
};

} // namespace

TEST_F(RunningObject, AttachesAndReadsWritesCalls) {
    EXPECT_EQ(d.get("Name").text(), "tovix");
    // A property read is sent with both the property-get and method flags.
    EXPECT_EQ(obj.last_flags, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
    EXPECT_EQ(d.get("Count").number(), 3);
    EXPECT_EQ(d.get("Count").text(), "3");
    // A member returning nothing reads as empty text, and Nothing also reports is_empty.
    EXPECT_EQ(d.get("Nothing").text(), "");
    EXPECT_EQ(d.get("Void").text(), "");
    EXPECT_TRUE(d.get("Nothing").is_empty());
    // A byte above ASCII must round-trip unchanged through put and get.
    d.put("Value", "K\xE4se");
    EXPECT_EQ(d.get("Value").text(), "K\xE4se");
    d.put("Value", 42);
    EXPECT_EQ(d.get("Value").number(), 42);
    EXPECT_EQ(d.call("Echo", {std::string("abc")}).text(), "abc");
    EXPECT_TRUE(d.call("Echo", {true}).logical());
    std::string seen;
    // for_each hands out the collection's items in the server's order.
    d.for_each([&](const rt::Variant &v) { seen += v.text() + ";"; });
    EXPECT_EQ(seen, "a;b;c;");
}

TEST_F(RunningObject, FailuresCarryTheServersDescriptionOrTheCodesName) {
    struct Case {
        std::function<void()> f;
        std::string description, operation;
    };
    // The description is the server's own text when it gives one, otherwise the status code's
    // name; the operation is the verb and member, or just OBJECT when a non-object value is asked
    // for an object.
    const Case cases[] = {
        {[&] { d.call("Fail"); }, "The server refuses", "CALL Fail"},
        {[&] { d.call("FailCode"); }, "E_ACCESSDENIED", "CALL FailCode"},
        {[&] { d.get("NoSuchMember"); }, "DISP_E_UNKNOWNNAME", "GET NoSuchMember"},
        {[&] { d.call("Echo"); }, "DISP_E_BADPARAMCOUNT", "CALL Echo"},
        {[&] { d.get("Name").object(); }, "DISP_E_TYPEMISMATCH", "OBJECT"},
        {[&] { d.get("Count").object().get("x"); }, "DISP_E_TYPEMISMATCH", "OBJECT"},
        {[&] { rt::Dispatch().get("Name"); }, "E_POINTER", "GET Name"},
        {[&] { rt::Dispatch::create("Tovix.NoSuchServer"); }, "CO_E_CLASSSTRING",
         "CREATE Tovix.NoSuchServer"},
        {[&] { rt::Dispatch::attach("Scripting.Dictionary"); }, "MK_E_UNAVAILABLE",
         "ATTACH Scripting.Dictionary"},
    };
    for (const auto &c : cases) {
        auto [description, operation] = failure_of(c.f);
        EXPECT_EQ(description, c.description) << c.operation;
        EXPECT_EQ(operation, c.operation);
    }
    // The try_ forms give an empty dispatch that tests false, instead of raising.
    EXPECT_FALSE(rt::Dispatch::try_create("Tovix.NoSuchServer"));
    EXPECT_FALSE(rt::Dispatch::try_attach("Scripting.Dictionary"));
}

TEST(Automation, CreatesWinesServersAndEnumeratesTheirCollections) {
    rt::Dispatch dict = rt::Dispatch::create("Scripting.Dictionary");
    ASSERT_TRUE(dict);
    dict.call("Add", {"k1", "v1"});
    // An empty Variant stored as a value reads back as empty text.
    dict.call("Add", {"k2", rt::Variant()});
    EXPECT_EQ(dict.get("Count").number(), 2);
    EXPECT_EQ(dict.get("Item", {"k1"}).text(), "v1");
    EXPECT_EQ(dict.get("Item", {"k2"}).text(), "");
    std::string keys;
    dict.for_each([&](const rt::Variant &k) { keys += k.text() + ";"; });
    EXPECT_EQ(keys, "k1;k2;");

    // ConnectServer without arguments connects to the default namespace, where the
    // operating-system query yields exactly one object.
    rt::Dispatch wmi = rt::Dispatch::create("wbemScripting.SwbemLocator").call("ConnectServer").object();
    int n = 0;
    wmi.call("ExecQuery", {"SELECT * FROM Win32_OperatingSystem"})
        .object()
        .for_each([&](const rt::Variant &o) {
            ++n;
            EXPECT_FALSE(o.object().get("Version").text().empty());
            EXPECT_FALSE(o.object().get("Caption").text().empty());
        });
    EXPECT_EQ(n, 1);
    // A bad namespace surfaces as its WBEM status name, with the call's operation.
    auto [description, operation] = failure_of([&] {
        rt::Dispatch::create("wbemScripting.SwbemLocator").call("ConnectServer", {".", "root\\nosuchspace"});
    });
    EXPECT_EQ(description, "WBEM_E_INVALID_NAMESPACE");
    EXPECT_EQ(operation, "CALL ConnectServer");
}

namespace {
unsigned g_ole_call_line = 0;
// A routine of the program that calls a failing member.
void OLECALLER(const rt::Dispatch &oObj) {
    RT_FRAME("OLECALLER", oObj);
    // __LINE__ + 1 is the line of the call below, so nothing may be put between these two lines.
    g_ole_call_line = __LINE__ + 1;
    oObj.call("Fail");
}
} // namespace

// The client's routine that raised is the innermost depth; the caller shows the line of its call.
TEST_F(RunningObject, AFailureShowsTheClientRoutineAndTheCallersLine) {
    std::vector<rt::FrameInfo> chain;
    // The chain is copied inside the handler, while the failing call's frames are still live.
    auto before = rt::set_error_handler([&](const rt::ErrorRecord &) {
        chain = rt::call_chain();
        return rt::Value(false);
    });
    OLECALLER(d);
    rt::set_error_handler(before);
    ASSERT_GE(chain.size(), 2u);
    // The innermost frame is the client's own, named DISPATCH:CALL in automation.cpp, with the
    // member name as its one parameter.
    EXPECT_EQ(chain[0].name, "DISPATCH:CALL");
    EXPECT_EQ(chain[0].file, "automation.cpp");
    ASSERT_EQ(chain[0].params.size(), 1u);
    EXPECT_EQ(chain[0].params[0].text(), "Fail");
    EXPECT_EQ(chain[1].name, "OLECALLER");
    EXPECT_EQ(chain[1].line, g_ole_call_line);
    ASSERT_EQ(chain[1].params.size(), 1u);
    // The caller's object parameter is typed 'O' and shows as the text DISPATCH.
    EXPECT_EQ(chain[1].params[0].type(), 'O');
    EXPECT_EQ(chain[1].params[0].text(), "DISPATCH");
}

// Known codes, WBEM ones included, come back by name; an unknown code comes back as 0x and eight
// upper-case hex digits.
TEST(Automation, StatusNames) {
    EXPECT_EQ(rt::status_name(DISP_E_UNKNOWNNAME), "DISP_E_UNKNOWNNAME");
    EXPECT_EQ(rt::status_name(REGDB_E_CLASSNOTREG), "REGDB_E_CLASSNOTREG");
    EXPECT_EQ(rt::status_name(long(0x80041017)), "WBEM_E_INVALID_QUERY");
    EXPECT_EQ(rt::status_name(long(0x8123ABCD)), "0x8123ABCD");
}
