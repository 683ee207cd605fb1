/*
 * Checks rt::Value's type letter and CVALTOCHAR text for each kind of value, then masked values
 * that keep only their letter, then rt::to_value's conversion of C++ program values. Empty
 * holders, and types with no conversion, become the undefined 'U'.
 */
#include <gtest/gtest.h>

#include "core/tmutex.hpp"
#include "rt/value.hpp"

using rt::Value;

namespace {
struct NoConversion {
    int x = 1;
};
} // namespace

// Dates print as MM/DD/YY, and an empty date prints as blanks with slashes. Numbers drop a zero
// fraction, and -0.0 prints as 0. Blocks, arrays, objects and tables show fixed placeholders
// instead of their contents.
TEST(Value, CValToCharByTypeLetter) {
    struct Case {
        Value v;
        char type;
        std::string text;
    } cases[] = {
        {Value("abc"), 'C', "abc"},
        {Value(std::string()), 'C', ""},
        {Value::memo("long\r\ntext"), 'M', "long\r\ntext"},
        {Value(rt::Date{2024, 3, 5}), 'D', "03/05/24"},
        {Value(rt::Date{1999, 12, 31}), 'D', "12/31/99"},
        {Value(rt::Date{}), 'D', "  /  /  "},
        {Value(true), 'L', ".T."},
        {Value(false), 'L', ".F."},
        {Value(5), 'N', "5"},
        {Value(0), 'N', "0"},
        {Value(-3), 'N', "-3"},
        {Value(2.5), 'N', "2.5"},
        {Value(1234567.0), 'N', "1234567"},
        {Value(-0.0), 'N', "0"},
        {Value::block(), 'B', "{|| ... }"},
        {Value(std::vector<Value>{1, 2}), 'A', "{ ... }"},
        {Value::object("TMUTEX"), 'O', "Object"},
        {Value::table(), 'H', "{=>}"},
        {Value(), 'U', ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.v.type(), c.type) << c.text;
        EXPECT_EQ(rt::CVALTOCHAR(c.v), c.text) << c.type;
    }
}

// A masked value keeps its type letter but reports secret, has empty text and prints as eight
// asterisks.
TEST(Value, MaskedKeepsOnlyItsTypeLetter) {
    for (char t : std::string("CMNLDABOHU")) {
        Value m = Value::masked(t);
        EXPECT_EQ(m.type(), t);
        EXPECT_TRUE(m.is_secret());
        EXPECT_EQ(rt::CVALTOCHAR(m), "********");
        EXPECT_EQ(m.text(), "");
    }
}

// An empty optional, a null shared_ptr and an empty std::function all convert to 'U', as does a
// struct with no conversion. An object's text is its class name, here "TMUTEX".
TEST(Value, ProgramValuesConvertByType) {
    std::vector<std::string> three{"a", "b", "c"};
    std::optional<int> none;
    std::shared_ptr<TMutex> mutex = std::make_shared<TMutex>(), no_mutex;
    std::function<void()> block = [] {}, no_block;
    const char *cstr = "xy";
    struct Case {
        Value v;
        char type;
        std::string text;
    } cases[] = {
        {rt::to_value(std::string("abc")), 'C', "abc"},
        {rt::to_value(cstr), 'C', "xy"},
        {rt::to_value(42), 'N', "42"},
        {rt::to_value(size_t(7)), 'N', "7"},
        {rt::to_value(true), 'L', ".T."},
        {rt::to_value(three), 'A', "{ ... }"},
        {rt::to_value(none), 'U', ""},
        {rt::to_value(std::optional<int>(3)), 'N', "3"},
        {rt::to_value(mutex), 'O', "Object"},
        {rt::to_value(no_mutex), 'U', ""},
        {rt::to_value(block), 'B', "{|| ... }"},
        {rt::to_value(no_block), 'U', ""},
        {rt::to_value(NoConversion{}), 'U', ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.v.type(), c.type) << c.text;
        EXPECT_EQ(rt::CVALTOCHAR(c.v), c.text) << c.type;
    }
    EXPECT_EQ(rt::to_value(three).items().size(), 3u);
    EXPECT_EQ(rt::to_value(mutex).text(), "TMUTEX");
}
