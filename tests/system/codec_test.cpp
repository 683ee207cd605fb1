/*
 * Checks the percent codec with tables of cases. CSTR2HEX either escapes every byte as %XX in
 * upper-case hex, or, with only_special, passes letters, digits, '.', '-' and '_' through while
 * escaping blanks, control and high bytes, '~', '+', '%' and '/'. CHEX2STR decodes %XX pairs in
 * either hex case, or bare digit pairs when its second argument is true. It leaves malformed pairs
 * as they are and drops an unencoded trailing run of blanks. Further tests bound the cost of that
 * trailing run and send every byte value through both directions.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include "system/fwvarie_codec.hpp"

using namespace std::string_literals;

TEST(Cstr2hex, BothModes) {
    struct Case {
        std::string in;
        bool only_special;
        std::string want;
    };
    const Case cases[] = {
        {"a b", false, "%61%20%62"},
        {"a b", true, "a%20b"},
        {"\0"s, false, "%00"},
        {"\0"s, true, "%00"},
        {"\xFF", false, "%FF"},
        {"\xFF", true, "%FF"},
        {"~", false, "%7E"},
        {"~", true, "%7E"},
        {"Az09.-_", true, "Az09.-_"},
        {"+%/ \t\r\n", true, "%2B%25%2F%20%09%0D%0A"},
        {"\x80\xE4", true, "%80%E4"},
        {"", false, ""},
        {"", true, ""},
    };
    // The expected encoding is streamed, so a failure names the case that broke.
    for (const auto &c : cases)
        EXPECT_EQ(CSTR2HEX(c.in, c.only_special), c.want) << c.want;
}

TEST(Chex2str, PercentMode) {
    struct Case {
        std::string in, want;
    };
    // "%%41" shows that a '%' without a valid pair stays literal and scanning goes on at the next
    // '%', so "%41" still becomes 'A'; "%4" and "%4g" stay as written.
    const Case cases[] = {
        {"%41%62", "Ab"},    {"%2f", "/"},     {"%2F", "/"},   {"%e4%E4", "\xE4\xE4"},
        {"%00x", "\0x"s},    {"100%", "100%"}, {"%4", "%4"},   {"%4g", "%4g"},
        {"%%41", "%A"},      {"a+b", "a+b"},   {"ab  ", "ab"}, // an unencoded blank tail is dropped
        {"ab\r\n\t ", "ab"}, {"  ab", "  ab"},                 // leading blanks are kept
        {"a b", "a b"},      {"%20", " "},                     // an encoded blank is a byte like any other
        {"a%20", "a "},      {"", ""},         {"   ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CHEX2STR(c.in), c.want) << c.in;
}

// A long run of blanks costs once, not once per character before it.
TEST(Chex2str, BlanksTakeLinearTime) {
    // With 4,000,000 blanks, a decoder that rescanned the tail for each character would run far
    // past the 3000 ms bound; unsigned DWORD subtraction keeps the elapsed time right across a
    // GetTickCount wrap.
    const std::string blanks(4000000, ' ');
    for (bool plain : {false, true}) {
        const DWORD t0 = GetTickCount();
        EXPECT_EQ(CHEX2STR(blanks + "x", plain), blanks + "x") << plain;
        // In plain mode "%4" and "1 " are each two-character pairs that are not two hex digits, so
        // both stay, taking one blank along; the other 3,999,999 blanks are the dropped tail. In
        // percent mode "%41" is 'A' and every blank is dropped.
        EXPECT_EQ(CHEX2STR("%41" + blanks, plain), plain ? "%41 " : "A") << plain; // a pair is two characters
        EXPECT_EQ(CHEX2STR(blanks, plain), "") << plain;
        EXPECT_LT(GetTickCount() - t0, 3000u) << plain;
    }
}

TEST(Chex2str, PlainHexMode) {
    struct Case {
        std::string in, want;
    };
    const Case cases[] = {
        {"4162", "Ab"}, {"2f2F", "//"}, {"00ff", "\0\xFF"s},
        {"41  ", "A"},  {"", ""},       {"4g41", "4gA"}, // a pair that is not two digits stays as it is
        {"414", "A4"},                                   // so does a lone last character
    };
    for (const auto &c : cases)
        EXPECT_EQ(CHEX2STR(c.in, true), c.want) << c.in;
}

TEST(PercentCodec, EveryByteComesBackInBothModes) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    for (bool only_special : {false, true}) {
        for (int b = 0; b < 256; ++b) {
            std::string one(1, char(b));
            EXPECT_EQ(CHEX2STR(CSTR2HEX(one, only_special)), one) << b << only_special;
            // The two trailing blanks come back because the encoder writes them as %20, so after
            // decoding they are not an unencoded tail.
            EXPECT_EQ(CHEX2STR(CSTR2HEX(one + "  ", only_special)), one + "  ") << b << only_special;
        }
        EXPECT_EQ(CHEX2STR(CSTR2HEX(all, only_special)), all);
        EXPECT_EQ(CHEX2STR(CSTR2HEX(" \t" + all + "\r\n ", only_special)), " \t" + all + "\r\n ");
    }
    std::string hex;
    // substr(1) strips the '%' from each full-mode "%XX", leaving 512 bare hex digits that plain
    // mode must decode back to all 256 bytes.
    for (int b = 0; b < 256; ++b)
        hex += CSTR2HEX(std::string(1, char(b))).substr(1);
    EXPECT_EQ(CHEX2STR(hex, true), all);
}
