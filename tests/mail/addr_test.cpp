// Address rows, address texts and the splitter.
#include <gtest/gtest.h>

#include "mail/fwmail_addr.hpp"

namespace {
using Items = std::vector<std::string>;
// Pads a name to the 50-character width that CADDRTOAADDR gives its name cells; callers only pass
// text of at most 50 characters, since a longer one would make the count wrap around.
std::string n50(const std::string &s) { return s + std::string(50 - s.size(), ' '); }
// The same padding for address cells, whose width is 254.
std::string a254(const std::string &s) { return s + std::string(254 - s.size(), ' '); }
} // namespace

// The cases show that an empty inner item is kept, an inner item of blanks is kept as typed, an
// empty or blank item after the last separator is dropped, and all-blank text gives no items. In
// the SMTP line, the eight closing separators give seven empty items, because the tail after the
// last one is dropped.
TEST(ListAsArray, SplitsKeepingInnerEmptiesAndDroppingABlankTail) {
    struct Case {
        std::string text;
        Items items;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"one", {"one"}},
        {"a|b|c", {"a", "b", "c"}},
        {"a||c", {"a", "", "c"}},
        {"a|", {"a"}},
        {"a|  ", {"a"}},
        {"a|  |b", {"a", "  ", "b"}},
        {"|", {""}},
        {"SMTP|||25|.F.|||.F.||||||||",
         {"SMTP", "", "", "25", ".F.", "", "", ".F.", "", "", "", "", "", "", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LISTASARRAY(c.text, "|"), c.items) << c.text;
}

// Rows with a blank address are left out. A blank name is replaced by the address without its CC:
// or BCC: prefix, while the text keeps the prefix. Names and addresses are trimmed, and pairs are
// joined by "; ".
TEST(AddrToCAddr, JoinsRowsWithAddressesAndFillsBlankNames) {
    MailRows rows = {{"Ann", "ann@x.example"},
                     {"No Address", "   "},
                     {"  ", "bob@y.example"},
                     {"", "BCC:carl@z.example"},
                     {" Dee  ", " cc:dee@w.example "}};
    EXPECT_EQ(AADDRTOCADDR(rows), "Ann <ann@x.example>; bob@y.example <bob@y.example>; "
                                  "carl@z.example <BCC:carl@z.example>; Dee <cc:dee@w.example>");
    // the caller's rows now carry the names that were blank
    EXPECT_EQ(rows[2][0], "bob@y.example");
    EXPECT_EQ(rows[3][0], "carl@z.example");
    // A row without an address is skipped before any naming, so its name stays as it was.
    EXPECT_EQ(rows[1][0], "No Address");
}

TEST(AddrToCAddr, ItemListOfThreeRowsAndEmptyLists) {
    MailRows three = {{"A", "a@x"}, {"B", "b@x"}, {"C", "c@x"}};
    // The item-list form splits the joined text at the semicolons, so every item after the first
    // keeps a leading blank.
    EXPECT_EQ(AADDRTOCADDR(three, true), (Items{"A <a@x>", " B <b@x>", " C <c@x>"}));
    MailRows none;
    EXPECT_EQ(AADDRTOCADDR(none), "");
    EXPECT_EQ(AADDRTOCADDR(none, true), Items{});
    MailRows blank = {{"", ""}};
    EXPECT_EQ(AADDRTOCADDR(blank), "");
}

// The text is split at each ';', and every item becomes a name padded to 50 and an address padded
// to 254, with longer values cut to those widths. Empty or all-blank text still gives one blank
// row. An item without angle brackets serves as both name and address. A ';' inside a name splits
// it into its own row.
TEST(CAddrToAAddr, ReadsItemsIntoPaddedRows) {
    struct Case {
        std::string text;
        MailRows rows;
    };
    const std::string long_name(60, 'n'), long_addr(300, 'a');
    const Case cases[] = {
        {"", {{n50(""), a254("")}}},
        {" ; ;  ;", {{n50(""), a254("")}}},
        {"Ann <ann@x>", {{n50("Ann"), a254("ann@x")}}},
        {"  plain@x  ", {{n50("plain@x"), a254("plain@x")}}},
        {"<only@x>", {{n50("only@x"), a254("only@x")}}},
        {"Odd >x< ", {{n50("Odd >x"), a254("")}}},
        {"A <a@x>; B <b@x>", {{n50("A"), a254("a@x")}, {n50("B"), a254("b@x")}}},
        {"Semi;colon <s@x>", {{n50("Semi"), a254("Semi")}, {n50("colon"), a254("s@x")}}},
        {long_name + " <" + long_addr + ">", {{long_name.substr(0, 50), long_addr.substr(0, 254)}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CADDRTOAADDR(c.text), c.rows) << c.text;
}

// On the way back, "Gone" is dropped for lacking an address, and the blank name becomes the
// address without its cc: prefix.
TEST(CAddrToAAddr, RoundTripTrimsPadsAndDropsRowsWithoutAddress) {
    MailRows rows = {{"Ann ", " ann@x"}, {"Gone", ""}, {"", "cc:bob@y"}};
    MailRows back = CADDRTOAADDR(AADDRTOCADDR(rows));
    EXPECT_EQ(back, (MailRows{{n50("Ann"), a254("ann@x")}, {n50("bob@y"), a254("cc:bob@y")}}));
}
