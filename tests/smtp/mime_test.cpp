// The message's pieces as values: content types, dates, zones, address texts, the HTML page.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <regex>

#include "mail_checks.hpp"
#include "smtp/tsmtp_dialogue.hpp"
#include "smtp/tsmtp_mime.hpp"

using namespace smtp;
using namespace smtp::mime;

namespace {
// A part's header by its kind, as the message's step reads it: an inline HTM part labelled
// "7bit" holds 7-bit text, and eight_bit marks a byte above 127.
std::string kind_header(const std::string &path, PartKind kind, const std::string &label = "",
                        const Charset &cs = k_latin1, bool eight_bit = false) {
    // Only the label "7bit" sets the first flag; an empty or any other label gives false.
    return part_header(path, part_encoding(kind, {label == "7bit", eight_bit}), cs);
}
} // namespace

// DOCTYPE maps an upper-case extension to a content type followed by "; ". Some rows match an
// extension that is the start of one of their listed extensions, others match only in full, and
// anything unmatched gives application/octet-stream.
TEST(DocType, TableRowsPrefixesCaseAndEmpty) {
    struct Case {
        const char *ext, *type;
    };
    const Case cases[] = {
        {"EXE", "application/octet-stream"},
        {"CHM", "application/octet-stream"},
        {"ZIP", "application/x-zip-compressed"},
        {"TAR", "application/x-zip-compressed"},
        {"HTM", "text/html"},
        {"HTML", "text/html"},
        {"MHTML", "text/html"},
        {"CSS", "text/css"},
        {"XSL", "text/xml"},
        {"TXT", "text/plain"},
        {"BAT", "text/plain"},
        {"PDF", "application/pdf"},
        {"DIB", "application/bmp"},
        {"GIF", "image/gif"},
        {"JPEG", "image/jpeg"},
        {"PJP", "image/jpeg"},
        {"XLW", "application/x-msexcel"},
        {"PWZ", "application/x-mspowerpoint"},
        {"MPG", "video/mpeg"},
        {"MP2", "video/mpeg"}, // row 13 before row 20
        {"PCT", "image/pict"},
        {"PNG", "image/png"},
        {"QTIF", "video/quicktime"},
        {"TIFF", "image/tiff"},
        {"VFW", "video/avi"},
        {"WIZ", "application/msword"},
        {"MP3", "audio/mid"},
        {"WAV", "audio/mid"},
        {"HMP", "audio/mid"},
        {"IT", "audio/mid"},
        // a listed extension matches every extension it begins with
        {"HT", "text/html"},
        {"XL", "application/x-msexcel"},
        {"M", "text/html"},
        {"P", "image/jpeg"},
        {"T", "application/x-zip-compressed"},
        {"", "application/octet-stream"},
        // exact rows match only in full, longer ones nothing
        {"CS", "application/octet-stream"},
        {"PD", "application/octet-stream"},
        {"GI", "application/octet-stream"},
        {"PN", "application/octet-stream"},
        {"PDFX", "application/octet-stream"},
        {"DOCX", "application/octet-stream"},
        {"XLSX", "application/octet-stream"},
        {"JPEGS", "application/octet-stream"},
        // case counts: the caller upper-cases
        {"pdf", "application/octet-stream"},
        {"Htm", "application/octet-stream"},
    };
    // The trailing "; " lets a caller append a parameter directly, as the part headers below do
    // with name=.
    for (const auto &c : cases)
        EXPECT_EQ(DOCTYPE(c.ext), std::string(c.type) + "; ") << c.ext;
}

// DTTOEDT writes the day name, the day without a leading zero, the month's short name, the year
// and the time text as given. The zone follows as a sign and two digits plus "00", and zone 0 is
// written "-0000".
TEST(MailDate, DayNamesMonthsAndZones) {
    struct Case {
        rt::Date d;
        const char *time;
        int zone;
        const char *want;
    };
    // Dates around leap years, a century year that is not a leap year, a day before the 1970
    // epoch, and one day of each month confirm the day names.
    const Case cases[] = {
        {{2021, 12, 7}, "14:05:09", 1, "Tue, 7 Dec 2021 14:05:09 +0100"},
        {{2021, 12, 7}, "14:05:09", 0, "Tue, 7 Dec 2021 14:05:09 -0000"},
        {{2021, 12, 7}, "14:05:09", -5, "Tue, 7 Dec 2021 14:05:09 -0500"},
        {{2021, 12, 7}, "14:05:09", 10, "Tue, 7 Dec 2021 14:05:09 +1000"},
        {{2021, 12, 7}, "14:05:09", -12, "Tue, 7 Dec 2021 14:05:09 -1200"},
        {{1970, 1, 1}, "00:00:00", 0, "Thu, 1 Jan 1970 00:00:00 -0000"},
        {{1999, 12, 31}, "23:59:59", 2, "Fri, 31 Dec 1999 23:59:59 +0200"},
        {{2000, 2, 29}, "12:00:00", 0, "Tue, 29 Feb 2000 12:00:00 -0000"},
        {{2023, 3, 5}, "08:30:00", 0, "Sun, 5 Mar 2023 08:30:00 -0000"},
        {{2024, 1, 1}, "01:02:03", 0, "Mon, 1 Jan 2024 01:02:03 -0000"},
        {{2025, 8, 9}, "10:00:00", 0, "Sat, 9 Aug 2025 10:00:00 -0000"},
        {{2026, 12, 16}, "10:00:00", 0, "Wed, 16 Dec 2026 10:00:00 -0000"},
        {{1969, 7, 20}, "20:17:40", 0, "Sun, 20 Jul 1969 20:17:40 -0000"},
        {{2100, 3, 1}, "00:00:00", 0, "Mon, 1 Mar 2100 00:00:00 -0000"},
        {{2021, 4, 30}, "00:00:00", 0, "Fri, 30 Apr 2021 00:00:00 -0000"},
        {{2021, 6, 2}, "00:00:00", 0, "Wed, 2 Jun 2021 00:00:00 -0000"},
        {{2021, 9, 16}, "00:00:00", 0, "Thu, 16 Sep 2021 00:00:00 -0000"},
        {{2021, 11, 1}, "00:00:00", 0, "Mon, 1 Nov 2021 00:00:00 -0000"},
        {{2021, 5, 23}, "00:00:00", 0, "Sun, 23 May 2021 00:00:00 -0000"},
        {{2021, 7, 17}, "00:00:00", 0, "Sat, 17 Jul 2021 00:00:00 -0000"},
        {{2021, 10, 12}, "00:00:00", 0, "Tue, 12 Oct 2021 00:00:00 -0000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DTTOEDT(c.d, c.time, c.zone), c.want) << c.want;
}

// Members are public: any month, day, year and zone gives a defined text. A month outside the
// year reads as January.
TEST(MailDate, ExtremeValues) {
    struct Case {
        rt::Date d;
        int zone;
        const char *want;
    };
    // Months 13, 0 and the int extremes all read as January, so the day named is that January's.
    // Day 0 is printed as 0, and the extreme zones are written as zone followed by "00" without
    // overflow: INT_MIN gives -214748364800.
    const Case cases[] = {
        {{2021, 13, 7}, 0, "Thu, 7 Jan 2021 14:05:09 -0000"},
        {{2021, 0, 7}, 0, "Thu, 7 Jan 2021 14:05:09 -0000"},
        {{2021, INT_MAX, 7}, 0, "Thu, 7 Jan 2021 14:05:09 -0000"},
        {{2021, INT_MIN, 7}, 0, "Thu, 7 Jan 2021 14:05:09 -0000"},
        {{2021, 1, 0}, 0, "Thu, 0 Jan 2021 14:05:09 -0000"}, // the day before the first
        {{2021, 12, 7}, INT_MIN, "Tue, 7 Dec 2021 14:05:09 -214748364800"},
        {{2021, 12, 7}, INT_MAX, "Tue, 7 Dec 2021 14:05:09 +214748364700"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DTTOEDT(c.d, "14:05:09", c.zone), c.want) << c.want;
    // For any year and day, even negative ones, the day name is one of the seven and the numbers
    // may carry a minus sign.
    const std::regex form(R"((Sun|Mon|Tue|Wed|Thu|Fri|Sat), -?\d+ Jan -?\d+ 14:05:09 -0000)");
    for (int y : {INT_MIN, INT_MIN + 1, -1, INT_MAX - 1, INT_MAX})
        for (int day : {INT_MIN, 1, INT_MAX}) {
            const std::string t = DTTOEDT({y, INT_MAX, day}, "14:05:09", 0);
            EXPECT_TRUE(std::regex_match(t, form)) << t;
        }
}

// zone_of_bias gives -bias/60 rounded half away from zero: 90 gives -1.5, so -2, while 89 gives
// -1.48, so -1, and 29 gives 0. -765 gives 12.75, so 13.
TEST(MailDate, ZoneFromBiasRoundsHalvesAwayFromZero) {
    struct Case {
        long bias;
        int zone;
    };
    const Case cases[] = {{0, 0},
                          {-60, 1},
                          {60, -1},
                          {-330, 6},
                          {330, -6},
                          {210, -4},
                          {-210, 4},
                          {30, -1},
                          {-30, 1},
                          {29, 0},
                          {-29, 0},
                          {89, -1},
                          {90, -2},
                          {-90, 2},
                          {300, -5},
                          {-600, 10},
                          {-765, 13},
                          {720, -12},
                          {-840, 14},
                          {INT32_MIN, 35791394},
                          {INT32_MAX, -35791394}};
    for (const auto &c : cases)
        EXPECT_EQ(zone_of_bias(c.bias), c.zone) << c.bias;
    // Zones past the int range end at its ends, the most negative bias included.
    EXPECT_EQ(zone_of_bias(LLONG_MIN), INT_MAX);
    EXPECT_EQ(zone_of_bias(LLONG_MAX), INT_MIN);
    // 128849018850 / 60 is 2147483647.5, which rounds away from zero to 2147483648, one past
    // INT_MAX. In the next case, 128849018910 / 60 is 2147483648.5, which rounds to -2147483649.
    EXPECT_EQ(zone_of_bias(-128849018850LL), INT_MAX); // 2 to the 31st hours
    EXPECT_EQ(zone_of_bias(128849018910LL), INT_MIN);  // 2 to the 31st and one
}

// CLEANEMAIL takes the text after the first "<", up to the next ">" or the end, and trims blanks,
// tabs, CR and LF. Without "<" it trims the whole text, and only the first bracketed address
// counts.
TEST(Addresses, CleanEmail) {
    struct Case {
        const char *in, *want;
    };
    const Case cases[] = {
        {"Ann Smith <ann@example.com>", "ann@example.com"},
        {"<ann@example.com>", "ann@example.com"},
        {"Ann < ann@example.com >", "ann@example.com"},
        {"Ann <ann@example.com", "ann@example.com"},
        {"  ann@example.com  ", "ann@example.com"},
        {"\t\r\nann@example.com", "ann@example.com"},
        {"a> <b@example.com>", ""}, // the first ">" stands before the "<"
        {"Ann <ann@example.com> <other@example.com>", "ann@example.com"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CLEANEMAIL(c.in), c.want) << c.in;
}

// ATOSTR joins the trimmed entries with ", " after the prefix and ends the line with CRLF. An
// empty list gives "", without even the prefix, while a list of one empty entry still gives the
// line.
TEST(Addresses, AtoStrTrimsJoinsAndEndsTheLine) {
    EXPECT_EQ(ATOSTR({}, "To: "), "");
    EXPECT_EQ(ATOSTR({"  Ann <ann@example.com>  "}, "To: "), "To: Ann <ann@example.com>\r\n");
    EXPECT_EQ(ATOSTR({"a@example.com", " b@example.com"}, "CC: "), "CC: a@example.com, b@example.com\r\n");
    EXPECT_EQ(ATOSTR({""}, "To: "), "To: \r\n");
    EXPECT_EQ(ATOSTR({"a", "b"}), "a, b\r\n");
}

// QELFILENAME keeps what follows the last backslash, so a trailing backslash gives "". A
// drive-relative name with only a colon is kept whole.
TEST(Names, FileNameBoundaryAndCharset) {
    EXPECT_EQ(QELFILENAME("C:\\Docs\\Report.pdf"), "Report.pdf");
    EXPECT_EQ(QELFILENAME("Report.PDF"), "Report.PDF");
    EXPECT_EQ(QELFILENAME("C:\\Docs\\"), "");
    EXPECT_EQ(QELFILENAME("C:name.txt"), "C:name.txt");
    // The boundary is the same fixed text on every call, which is why other tests can compare
    // whole part headers with constants.
    const std::string b = QELNEXTPART();
    EXPECT_EQ(b, "------------050000060800070301070609");
    EXPECT_EQ(CHARSETISO8859(), "charset=iso-8859-1");
}

// FORMHTML returns text containing an "<html" tag (upper or mixed case) unchanged. Other text is
// wrapped in an HTML 4.01 page with the title and generator, CRLF line ends, and no line end after
// the closing tag.
TEST(Html, PageKeptOrWrapped) {
    EXPECT_EQ(FORMHTML("<HTML><body>x</body></HTML>", "t", "g"), "<HTML><body>x</body></HTML>");
    EXPECT_EQ(FORMHTML("a <Html> b", "t", "g"), "a <Html> b");
    EXPECT_EQ(FORMHTML("<p>Hi</p>", "Subject", "Pelvo Mailer"),
              "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n"
              "                      \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
              "<html>\r\n"
              "<head>\r\n"
              "   <title>Subject</title>\r\n"
              "   <meta http-equiv=\"Content-Type\"\r\n"
              "         content=\"text/html; charset=iso-8859-1\">\r\n"
              "   <meta name=\"generator\"\r\n"
              "         content=\"Pelvo Mailer\">\r\n"
              "</head>\r\n"
              "<body>\r\n"
              "<p>Hi</p>\r\n"
              "</body>\r\n"
              "</html>");
}

namespace {
// Like mail_with, but with a sender that has a display name and no attachments, used by the header
// tests.
Mail sample() {
    Mail m;
    m.cFrom = "Ann <ann@example.com>";
    m.aTo = {"bob@example.com"};
    m.cMailer = "Pelvo Mailer";
    m.cClient = "Client.Example";
    fill_defaults(m, {2021, 12, 7}, "14:05:09", 1);
    return m;
}
// The line must match whole, at the start or between two CRLFs, so a longer line that merely
// begins with it does not count.
bool has_line(const std::string &h, const std::string &line) {
    return h.starts_with(line + "\r\n") || h.find("\r\n" + line + "\r\n") != std::string::npos;
}

// The value of the first header line that begins with name, its folds kept.
std::string field(const std::string &h, const std::string &name) {
    // Finds the first line starting with name, at the very start or just after a CRLF. The value
    // runs to the first CRLF not followed by a blank: in "Subject: a\r\n b\r\nX: y" it is "a\r\n
    // b".
    size_t at = h.starts_with(name) ? 0 : h.find("\r\n" + name);
    if (at == std::string::npos)
        return "(no " + name + ")";
    // Steps past the CRLF before the name, except when the match is at offset 0, and then past the
    // name itself.
    at += (at == 0 ? 0 : 2) + name.size();
    size_t end = at;
    // A CRLF at the very end of the text also ends the value, and if no CRLF follows, substr takes
    // the rest of the text.
    while ((end = h.find("\r\n", end)) != std::string::npos && end + 2 < h.size() && h[end + 2] == ' ')
        end += 2;
    return h.substr(at, end - at);
}

// A header value read back: unfolded, its encoded words (of any charset) decoded to their bytes
// and the blanks between two of them dropped (RFC 2047).
std::string read_back(const std::string &v) {
    // Unfolds first: at each CRLF-blank, the CR and LF are skipped but the blank is kept, so each
    // fold reads as one blank.
    std::string u, out, blanks;
    for (size_t i = 0; i < v.size(); ++i)
        if (v.compare(i, 3, "\r\n ") == 0)
            ++i;
        else
            u += v[i];
    bool after_word = false;
    for (size_t i = 0; i < u.size();) {
        // A Q word is "=?" followed by a charset holding no blank or '?', then "?Q?". The first
        // blank or '?' after "=?" must be the start of "?Q?", so the charset can be any label.
        const size_t q = u.compare(i, 2, "=?") == 0 ? u.find("?Q?", i + 2) : std::string::npos;
        if (q != std::string::npos && u.find_first_of(" ?", i + 2) == q) {
            const size_t start = q + 3;
            const size_t e = u.find("?=", start);
            const std::string w = u.substr(start, e - start);
            // Blanks that stand between two encoded words are dropped, while those between a word
            // and plain text are kept, as RFC 2047 reads them.
            if (!after_word)
                out += blanks;
            blanks.clear();
            // Q decoding: '_' becomes a blank and '=' plus two hex digits becomes that byte, so
            // "=FC" gives 0xFC; every other character stands for itself.
            for (size_t k = 0; k < w.size(); ++k) {
                if (w[k] == '_') {
                    out += ' ';
                } else if (w[k] == '=') {
                    out += char(std::stoi(w.substr(k + 1, 2), nullptr, 16));
                    k += 2;
                } else {
                    out += w[k];
                }
            }
            i = e + 2;
            after_word = true;
        } else if (u[i] == ' ') {
            blanks += u[i++];
        } else {
            out += blanks + u[i++];
            blanks.clear();
            after_word = false;
        }
    }
    // Blanks at the end of the value are kept.
    return out + blanks;
}

// Every line of a header block: ASCII only, within 76 characters when it holds an encoded word
// (each word within 75) and within 998 otherwise; a folded line is not blank.
void expect_sound_lines(const std::string &h) {
    // Walks the header block by CRLF; the block is expected to end in one, since a missing CRLF
    // would make the last cut reach past the end.
    EXPECT_TRUE(mailtest::only_crlf_pairs(h));
    size_t at = 0;
    while (at < h.size()) {
        size_t end = h.find("\r\n", at);
        const std::string line = h.substr(at, end - at);
        at = end + 2;
        for (unsigned char c : line)
            EXPECT_TRUE((c >= 32 && c < 127) || c == '\t') << int(c) << " in " << line;
        if (line.find("=?") != std::string::npos) {
            EXPECT_LE(line.size(), 76u) << line;
            // The search for "?=" starts 15 characters in, past "=?iso-8859-1?Q?", where the last
            // '?' of "?Q?" followed by an "=XX" of the text would otherwise look like the word's
            // end.
            for (size_t w = line.find("=?"); w != std::string::npos; w = line.find("=?", w + 2))
                EXPECT_LE(line.find("?=", w + 15) + 2 - w, 75u) << line;
        }
        EXPECT_LE(line.size(), 998u);
        // A line that starts with a blank continues a folded field, and it must hold more than
        // blanks.
        if (line.starts_with(" ")) {
            EXPECT_NE(line.find_first_not_of(' '), std::string::npos) << "a blank line inside a field";
        }
    }
}
} // namespace

// fill_defaults sets only the members that are absent. A value that is given, even an empty
// subject or zone 0, stays as it is.
TEST(Headers, DefaultsOfAbsentMembers) {
    Mail m;
    fill_defaults(m, {2021, 12, 7}, "14:05:09", -5);
    EXPECT_EQ(*m.cSubject, "[no subject]");
    EXPECT_EQ(*m.cMsg, "");
    EXPECT_EQ(*m.cHTML, "");
    EXPECT_EQ(*m.cPriority, "Normal");
    EXPECT_EQ(*m.cTime, "14:05:09");
    EXPECT_EQ(*m.nGMT, -5);
    EXPECT_EQ(*m.dDate, (rt::Date{2021, 12, 7}));
    Mail given;
    given.cSubject = "";
    given.nGMT = 0;
    given.cPriority = "HIGH";
    fill_defaults(given, {2021, 12, 7}, "14:05:09", 3);
    EXPECT_EQ(*given.cSubject, ""); // an empty subject stays empty
    EXPECT_EQ(*given.nGMT, 0);
    EXPECT_EQ(*given.cPriority, "HIGH");
}

// A CR or LF in a value would start a header line of its own.
TEST(Headers, LineBreaksInValuesBecomeBlanks) {
    // Each CR and each LF in a value becomes one blank, so "\r\n" gives two. With no line break
    // left, none of the added names can start a header line.
    Mail m = sample();
    m.cSubject = "Hi\r\nBcc: victim@example.com";
    m.cFrom = "Ann\nX-Evil: 1 <ann@example.com>";
    m.cMailer = "Mailer\rX-Injected: yes";
    m.aTo = {"Bob\r\nX-To: 1 <bob@example.com>"};
    m.aCC = {"Cy\n <cy@example.com>"};
    m.cReplyTo = "<reply@example.com\r\nX-R: 1>";
    m.cPriority = "Normal\r\nX-P: 1";
    m.cTime = "14:05\r\n:09";
    m.cClient = "host\r\nX-C: 1";
    const std::string h = header_head(m);
    // Each name is searched only just after a CRLF, that is, at the start of a line; inside a line
    // it may still appear.
    for (const char *name : {"Bcc:", "X-Evil:", "X-Injected:", "X-To:", "X-R:", "X-P:", "X-C:", ":09"})
        EXPECT_EQ(h.find(std::string("\r\n") + name), std::string::npos) << name << "\n" << h;
    EXPECT_TRUE(has_line(h, "Subject: Hi  Bcc: victim@example.com")) << h;
    // The line break became a blank, and the ':' left in the name makes header_address quote it.
    EXPECT_TRUE(has_line(h, "From: \"Ann X-Evil: 1\" <ann@example.com>")) << h; // a name holding ":"
    EXPECT_TRUE(has_line(h, "X-Mailer: Mailer X-Injected: yes")) << h;
    EXPECT_TRUE(has_line(h, "To: \"Bob  X-To: 1\" <bob@example.com>")) << h;
    EXPECT_TRUE(has_line(h, "CC: Cy  <cy@example.com>")) << h;
    EXPECT_TRUE(mailtest::only_crlf_pairs(h)) << h;
}

// A reader of the header splits at "," and reads ";", "<", ">", "@", ":" and '"' as syntax.
TEST(Headers, DisplayNamesWithSpecialsAreQuoted) {
    struct Row {
        const char *in, *want;
    } rows[] = {
        {"Doe, John <j@x.test>", "\"Doe, John\" <j@x.test>"},
        {"  Doe; John   <j@x.test>", "\"Doe; John\" <j@x.test>"},
        {"j@x.test <j@x.test>", "\"j@x.test\" <j@x.test>"},
        {"Re: Ann <a@x.test>", "\"Re: Ann\" <a@x.test>"},
        {"A > B <a@x.test>", "\"A > B\" <a@x.test>"},
        {"Ann \"The Boss\" Lee <a@x.test>", "\"Ann \\\"The Boss\\\" Lee\" <a@x.test>"},
        {"C:\\x, y <a@x.test>", "\"C:\\\\x, y\" <a@x.test>"},
        {"Doe, John <j@x.test", "\"Doe, John\" <j@x.test"},
        // already a quoted string, a plain name, no name, a bare address: as they are
        {"\"Doe, John\" <j@x.test>", "\"Doe, John\" <j@x.test>"},
        {"\"Doe, \\\"J\\\"\" <j@x.test>", "\"Doe, \\\"J\\\"\" <j@x.test>"},
        {"Ann Lee <a@x.test>", "Ann Lee <a@x.test>"},
        {"O'Brien <o@x.test>", "O'Brien <o@x.test>"},
        {"a+b=c {x}|~ #1 <a@x.test>", "a+b=c {x}|~ #1 <a@x.test>"}, // every letter of an atom
        {"Ann\tLee <a@x.test>", "Ann\tLee <a@x.test>"},
        // every other special of a phrase: the backslash escaped inside the quotes
        {"ACME\\bob <bob@acme.example>", "\"ACME\\\\bob\" <bob@acme.example>"},
        {"Help [Desk] <help@x.test>", "\"Help [Desk]\" <help@x.test>"},
        {"Ann (home) <ann@x.test>", "\"Ann (home)\" <ann@x.test>"},
        {"J. R. Doe <j@x.test>", "\"J. R. Doe\" <j@x.test>"},
        {"<a@x.test>", "<a@x.test>"},
        {"a@x.test", "a@x.test"},
        {"Doe\r\n, John <j@x.test>", "\"Doe  , John\" <j@x.test>"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(header_address(r.in), r.want) << r.in;
    // The same quoting applies to every address in From, To and CC, and to
    // Disposition-Notification-To, which repeats the sender when lReceipt is set.
    Mail m = sample();
    m.cFrom = "Doe, John <j@x.test>";
    m.aTo = {"Lee, Ann <a@x.test>", "Bob <b@x.test>"};
    m.aCC = {"c@x.test", "Cy: Dee <c@x.test>"};
    m.lReceipt = true;
    const std::string h = header_head(m);
    EXPECT_TRUE(has_line(h, "From: \"Doe, John\" <j@x.test>")) << h;
    EXPECT_TRUE(has_line(h, "To: \"Lee, Ann\" <a@x.test>, Bob <b@x.test>")) << h;
    EXPECT_TRUE(has_line(h, "CC: c@x.test, \"Cy: Dee\" <c@x.test>")) << h;
    EXPECT_TRUE(has_line(h, "Disposition-Notification-To: \"Doe, John\" <j@x.test>")) << h;
    m.cFrom = "ACME\\bob <bob@acme.example>";
    m.aTo = {"Help [Desk] <help@x.test>", "Ann (home) <ann@x.test>"};
    m.aCC = {"J. R. Doe <j@x.test>"};
    // The blanks around it and its display name are both dropped; the next check expects the bare
    // address alone.
    m.cReplyTo = " Help [Desk] <help@x.test> ";
    const std::string h2 = header_head(m);
    EXPECT_TRUE(has_line(h2, "From: \"ACME\\\\bob\" <bob@acme.example>")) << h2;
    EXPECT_TRUE(has_line(h2, "Reply-To: help@x.test")) << h2; // the bare address
    EXPECT_TRUE(has_line(h2, "To: \"Help [Desk]\" <help@x.test>, \"Ann (home)\" <ann@x.test>")) << h2;
    EXPECT_TRUE(has_line(h2, "CC: \"J. R. Doe\" <j@x.test>")) << h2;
    EXPECT_TRUE(has_line(h2, "Disposition-Notification-To: \"ACME\\\\bob\" <bob@acme.example>")) << h2;
}

// NUL, ESC, DEL and the other control bytes but TAB, wherever a caller's text reaches a header.
TEST(Headers, ControlBytesBecomeBlanks) {
    Mail m = sample();
    // The literal is split after each \x escape, because a following hex letter (b, c, d, e) would
    // otherwise extend the escape; the length 10 keeps the embedded NUL.
    m.cSubject = std::string("a\0b\x1b"
                             "c\x7f"
                             "d\te\x01",
                             10);
    m.cMailer = "Mail\x1f"
                "er";
    m.cPriority = "Nor\x7fmal";
    m.cFrom = "Ann\x1b Lee <ann@example.com>";
    m.aTo = {"B\x08ob <bob@example.com>"};
    m.cTime = std::string("14:05\0:09", 9);
    const std::string h = header_head(m);
    // Each control byte becomes one blank, tab is kept, and nothing is removed, so the text keeps
    // its length.
    EXPECT_TRUE(has_line(h, "Subject: a b c d\te ")) << h;
    EXPECT_TRUE(has_line(h, "X-Mailer: Mail er")) << h;
    // X-MimeOLE repeats the mailer after "Produced By ", so it carries the same blanks.
    EXPECT_TRUE(has_line(h, "X-MimeOLE: Produced By Mail er")) << h;
    EXPECT_TRUE(has_line(h, "X-MSMail-Priority: Nor mal")) << h;
    EXPECT_TRUE(has_line(h, "From: Ann  Lee <ann@example.com>")) << h;
    EXPECT_TRUE(has_line(h, "To: B ob <bob@example.com>")) << h;
    // The time text goes into the Date line as given, apart from the NUL becoming a blank.
    EXPECT_TRUE(has_line(h, "Date: Tue, 7 Dec 2021 14:05 :09 +0100")) << h;
    expect_sound_lines(h);
    // Bytes of 128 and above are left to the encoding of words; header_text changes only control
    // bytes and DEL.
    EXPECT_EQ(header_text("\x01\x7f\t\x80\xff"), "  \t\x80\xff");
}

// Text with bytes above 127 goes as encoded words of the message's charset; a display name is
// encoded as a phrase, its address never; ASCII stays as it stands.
TEST(Headers, EightBitTextAsEncodedWords) {
    // Each row sets subject, sender, recipients and mailer, and lists lines that must appear whole
    // in the header.
    struct Row {
        const char *what;
        std::string subject, from;
        std::vector<std::string> to;
        std::string mailer;
        std::vector<std::string> want;
    } rows[] = {
        {"subject",
         "Gr\xfc\xdf"
         "e aus M\xfcnchen",
         "Ann <a@x.test>",
         {"b@x.test"},
         "Pelvo Mailer",
         {"Subject: =?iso-8859-1?Q?Gr=FC=DFe_aus_M=FCnchen?=", "From: Ann <a@x.test>", "To: b@x.test",
          "X-Mailer: Pelvo Mailer"}},
        {"what a text must encode",
         "caf\xe9 = ok? _x_ (1+1)",
         "a@x.test",
         {"b@x.test"},
         "M",
         {"Subject: =?iso-8859-1?Q?caf=E9_=3D_ok=3F_=5Fx=5F_(1+1)?="}},
        {"display names",
         "s",
         "J\xf6rg Doe <j@x.test>",
         {"Bob <b@x.test>", "\"Doe, \xc4nn\" <a@x.test>"},
         "M",
         {"From: =?iso-8859-1?Q?J=F6rg_Doe?= <j@x.test>",
          "To: Bob <b@x.test>, =?iso-8859-1?Q?Doe=2C_=C4nn?= <a@x.test>"}},
        {"what a phrase must encode",
         "s",
         "R\xe9: a.b (c) <r@x.test>",
         {"b@x.test"},
         "M",
         {"From: =?iso-8859-1?Q?R=E9=3A_a=2Eb_=28c=29?= <r@x.test>"}},
        {"the address stays as it is",
         "s",
         "Ann <\xe4nn@x.test>",
         {"\xe4@x.test"},
         "M",
         {"From: Ann <\xe4nn@x.test>", "To: \xe4@x.test"}},
        {"mailer",
         "s",
         "a@x.test",
         {"b@x.test"},
         "M\xe4iler",
         {"X-MimeOLE: Produced By =?iso-8859-1?Q?M=E4iler?=", "X-Mailer: =?iso-8859-1?Q?M=E4iler?="}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        Mail m = sample();
        m.cSubject = r.subject;
        m.cFrom = r.from;
        m.aTo = r.to;
        m.cMailer = r.mailer;
        m.lReceipt = true;
        const std::string h = header_head(m);
        for (const auto &line : r.want)
            EXPECT_TRUE(has_line(h, line)) << line << "\n" << h;
        // With lReceipt set, the receipt field must read back as the From field does, encoded
        // words included.
        EXPECT_EQ(read_back(field(h, "Disposition-Notification-To: ")), read_back(field(h, "From: ")));
    }
    // The priority is encoded too, in the same charset as the other fields.
    Mail m = sample();
    m.cPriority = "H\xf6"
                  "ch";
    EXPECT_TRUE(has_line(header_head(m), "X-MSMail-Priority: =?iso-8859-1?Q?H=F6ch?=")) << header_head(m);
}

// Long text: encoded words within 75 characters on lines within 76, and every byte value
// 0x80-0xFF read back as it was; a plain ASCII line stays one line up to 998 characters.
TEST(Headers, LongTextIsFoldedAndReadsBack) {
    // Every byte from 0x80 to 0xFF, so that each one must survive encoding and folding.
    std::string every;
    for (int c = 0x80; c <= 0xFF; ++c)
        every += char(c);
    const std::string words = "Bericht \xfc"
                              "ber " +
                              every + " und " + std::string(100, 'x') + " Ende ";
    Mail m = sample();
    m.cSubject = words;
    m.cMailer = "Mailer " + every;
    // A quoted name with escaped quotes reads back with the escapes undone, which shows the
    // quoted-string is decoded before it is encoded.
    m.cFrom = "\"" + every + " \\\"q\\\"\" <a@x.test>";
    m.aTo = {"Bob <b@x.test>", every + " Lee <c@x.test>", "d@x.test", "D\xe9 <e@x.test>"};
    m.aCC = {std::string(90, 'c') + " <f@x.test>", "\xe9 <g@x.test>"};
    m.lReceipt = true;
    const std::string h = header_head(m);
    // After folding, every line must keep the limits: encoded words within 75, their lines within
    // 76, and nothing but ASCII.
    expect_sound_lines(h);
    EXPECT_EQ(read_back(field(h, "Subject: ")), words);
    EXPECT_EQ(read_back(field(h, "X-Mailer: ")), "Mailer " + every);
    EXPECT_EQ(read_back(field(h, "X-MimeOLE: ")), "Produced By Mailer " + every);
    EXPECT_EQ(read_back(field(h, "From: ")), every + " \"q\" <a@x.test>");
    EXPECT_EQ(read_back(field(h, "To: ")),
              "Bob <b@x.test>, " + every + " Lee <c@x.test>, d@x.test, D\xe9 <e@x.test>");
    EXPECT_EQ(read_back(field(h, "CC: ")), std::string(90, 'c') + " <f@x.test>, \xe9 <g@x.test>");

    Mail plain = sample();
    // "Subject: " plus these 795 characters is 804, within 998, so the line stays one line with no
    // encoding.
    const std::string long_ascii =
        "Report " + std::string(180, 'r') + " of " + std::string(600, 's') + " end";
    plain.cSubject = long_ascii;
    EXPECT_TRUE(has_line(header_head(plain), "Subject: " + long_ascii)); // 998 characters at most: as it is
    // Blank-separated words past 1200 characters: over 998, so the field is folded at its blanks
    // and must read back exactly.
    std::string too_long;
    while (too_long.size() < 1200)
        too_long += "word" + std::to_string(too_long.size()) + " ";
    plain.cSubject = too_long;
    const std::string h2 = header_head(plain);
    expect_sound_lines(h2);
    EXPECT_EQ(read_back(field(h2, "Subject: ")), too_long);
    EXPECT_NE(field(h2, "Subject: ").find("\r\n "), std::string::npos);
}

TEST(Headers, PartNamesAreQuotedStrings) {
    // An attachment part: boundary line, the DOCTYPE type with the base name quoted, base64, and
    // the base name again as filename.
    EXPECT_EQ(kind_header("C:\\Docs\\Report.pdf", PartKind::base64),
              "\r\n--------------050000060800070301070609\r\n"
              "Content-Type: application/pdf; name=\"Report.pdf\"\r\n"
              "Content-Transfer-Encoding: base64\r\n"
              "Content-Disposition: attachment; filename=\"Report.pdf\"\r\n\r\n");
    // The inline part names the path as stored: its backslashes are escaped so that a reader
    // gets the path back.
    EXPECT_EQ(kind_header("C:\\Logs\\run.log", PartKind::inline_qp),
              "\r\n--------------050000060800070301070609\r\n"
              "Content-Type: text/plain; name=\"C:\\\\Logs\\\\run.log\"\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n"
              "Content-Disposition: inline; filename=\"RUN.LOG\"\r\n\r\n");
    // The label given to an inline_bytes part becomes its transfer encoding.
    EXPECT_EQ(kind_header("C:\\p\\page.htm", PartKind::inline_bytes, "quoted-printable"),
              "\r\n--------------050000060800070301070609\r\n"
              "Content-Type: text/html; name=\"C:\\\\p\\\\page.htm\"\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n"
              "Content-Disposition: inline; filename=\"PAGE.HTM\"\r\n\r\n");
    // A name with bytes above 127: in the message's charset, percent-encoded.
    EXPECT_EQ(kind_header("C:\\Docs\\M\xe4rz 1%.pdf", PartKind::base64),
              "\r\n--------------050000060800070301070609\r\n"
              "Content-Type: application/pdf;\r\n name*=iso-8859-1''M%E4rz%201%25.pdf\r\n"
              "Content-Transfer-Encoding: base64\r\n"
              "Content-Disposition: attachment;\r\n filename*=iso-8859-1''M%E4rz%201%25.pdf\r\n\r\n");
    // ... continued over lines of 76 characters at most.
    const std::string path = "C:\\" + std::string(40, '\xe9') + "\\" + std::string(30, 'a') + ".txt";
    // For an inline part the name is the whole path, so the 8-bit folder makes it long and it is
    // split into name*0*, name*1*, and so on. The filename, the upper-cased base name, stays a
    // plain quoted string.
    const std::string h = kind_header(path, PartKind::inline_qp);
    expect_sound_lines(h);
    // ':' and '\' of the path are percent-encoded as well, as %3A and %5C.
    EXPECT_NE(h.find("Content-Type: text/plain;\r\n name*0*=iso-8859-1''C%3A%5C%E9%E9"), std::string::npos)
        << h;
    EXPECT_NE(h.find(";\r\n name*1*=%E9"), std::string::npos) << h;
    EXPECT_NE(h.find("Content-Disposition: inline; filename=\"" + std::string(30, 'A') + ".TXT\"\r\n"),
              std::string::npos)
        << h;
    // A name with no extension gets the type DOCTYPE gives an empty extension.
    EXPECT_NE(kind_header("C:\\noext", PartKind::base64)
                  .find("\r\nContent-Type: application/octet-stream; name=\"noext\"\r\n"),
              std::string::npos);
}

// part_kind gives base64 unless lTxtAsAttach is false. Then .txt and .log, in any case, go inline
// as quoted-printable, and .htm goes inline as its bytes; .html, .text and a name with no
// extension stay base64.
TEST(Headers, InlineOnlyWhenTextIsNotAttached) {
    Mail m = sample();
    EXPECT_EQ(part_kind(m, "a.txt"), PartKind::base64); // lTxtAsAttach as New sets it
    m.lTxtAsAttach = false;
    EXPECT_EQ(part_kind(m, "C:\\a.txt"), PartKind::inline_qp);
    EXPECT_EQ(part_kind(m, "C:\\a.Log"), PartKind::inline_qp);
    EXPECT_EQ(part_kind(m, "C:\\a.htm"), PartKind::inline_bytes);
    EXPECT_EQ(part_kind(m, "C:\\a.html"), PartKind::base64);
    EXPECT_EQ(part_kind(m, "C:\\a.text"), PartKind::base64);
    EXPECT_EQ(part_kind(m, "C:\\a"), PartKind::base64);
}

// The label of text in each ANSI code page: ASCII and text that ISO 8859-1 reads alike keep
// "iso-8859-1".
TEST(Charset, LabelOfTheCodePage) {
    // charset_name picks a label from the code page and the bytes seen. ASCII alone gives
    // iso-8859-1 under any code page, and so does 1252 text using only characters ISO 8859-1 reads
    // alike. Code page 437 is not in the table and gives unknown-8bit.
    struct Row {
        unsigned cp;
        std::string text;
        const char *want;
    } rows[] = {
        {1252, "plain", "iso-8859-1"},
        {1252, "caf\xe9 \xa0\xff", "iso-8859-1"},
        {1252, "5 \x80", "windows-1252"},
        {1252, "\x93quoted\x94", "windows-1252"},
        {1252, "\x9f", "windows-1252"},
        {1252, "\x81\x8d\x8f\x90\x9d \xe9", "iso-8859-1"}, // the same characters in both
        {1251, "plain", "iso-8859-1"},
        {1251, "\xcf\xf0\xe8\xe2\xe5\xf2", "windows-1251"},
        {1251, "\xe9", "windows-1251"},
        {1250, "\xe9", "windows-1250"},
        {1253, "\xe9", "windows-1253"},
        {1254, "\xe9", "windows-1254"},
        {1255, "\xe9", "windows-1255"},
        {1256, "\xe9", "windows-1256"},
        {1257, "\xe9", "windows-1257"},
        {1258, "\xe9", "windows-1258"},
        {874, "\xe9", "windows-874"},
        {932, "\x93\xfa", "shift_jis"},
        {936, "\xc4\xe3", "gbk"},
        {949, "\xc7\xd1", "euc-kr"},
        {950, "\xa4\xa4", "big5"},
        {65001, "\xc3\xa4", "utf-8"},
        {65001, "plain", "iso-8859-1"},
        {20866, "\xe9", "koi8-r"},
        {28595, "\xe9", "iso-8859-5"},
        {437, "\xe9", "unknown-8bit"},
    };
    for (const auto &r : rows) {
        // The text is fed into a fresh counter, so each row is judged on its own bytes.
        TextBytes b;
        b.feed(r.text);
        EXPECT_EQ(charset_name(r.cp, b), r.want) << r.cp << " " << r.text;
    }
}

// Every text that goes out under the label counts for it, and only those.
TEST(Charset, EveryTextOfTheMessageCounts) {
    // Each row puts Cyrillic bytes into one member. Under code page 1251 the message must then be
    // labelled windows-1251, while the same member holding ASCII leaves iso-8859-1.
    const std::string cyr = "\xcf\xf0\xe8\xe2\xe5\xf2";
    struct Row {
        const char *what;
        void (*set)(Mail &, const std::string &);
    } rows[] = {
        {"sender", [](Mail &m, const std::string &t) { m.cFrom = t + " <a@x.test>"; }},
        {"reply-to", [](Mail &m, const std::string &t) { m.cReplyTo = t + " <r@x.test>"; }},
        {"to", [](Mail &m, const std::string &t) { m.aTo.push_back(t + " <b@x.test>"); }},
        {"cc", [](Mail &m, const std::string &t) { m.aCC = {t + " <c@x.test>"}; }},
        {"subject", [](Mail &m, const std::string &t) { m.cSubject = t; }},
        {"priority", [](Mail &m, const std::string &t) { m.cPriority = t; }},
        {"mailer", [](Mail &m, const std::string &t) { m.cMailer = t; }},
        {"body", [](Mail &m, const std::string &t) { m.cMsg = t; }},
        {"page", [](Mail &m, const std::string &t) { m.cHTML = t; }},
        {"attachment", [](Mail &m, const std::string &t) { m.aFiles = {"C:\\" + t + ".pdf"}; }},
    };
    for (const auto &r : rows) {
        Mail m = sample();
        r.set(m, cyr);
        EXPECT_EQ(message_charset(m, 1251).name, "windows-1251") << r.what;
        EXPECT_EQ(message_charset(m, 1251).code_page, 1251u) << r.what;
        Mail plain = sample();
        r.set(plain, "Hello");
        EXPECT_EQ(message_charset(plain, 1251).name, "iso-8859-1") << r.what;
    }
    // A third argument brings an inline file's bytes into the count. Bytes fed later add to
    // earlier ones: é alone under 1252 would keep iso-8859-1, and the added 0x80 is what gives
    // windows-1252.
    TextBytes file;
    file.feed("\xe9");
    EXPECT_EQ(message_charset(sample(), 1251, file).name, "windows-1251");
    file.feed("\x80");
    EXPECT_EQ(message_charset(sample(), 1252, file).name, "windows-1252");
}

// One label in the text part, the page, the encoded words and the names; 7-bit text keeps the
// message it made before, whatever the code page.
TEST(Charset, OneLabelForTheWholeMessage) {
    Mail m = sample();
    m.nCodePage = 1251;
    m.cFrom = "\xc8\xe2\xe0\xed <ivan@x.test>";
    m.cSubject = "\xcf\xf0\xe8\xe2\xe5\xf2";
    m.cMsg = "\xcf\xf0\xe8\xe2\xe5\xf2!";
    m.cHTML = "<p>\xcf\xf0\xe8\xe2\xe5\xf2</p>";
    m.aFiles = {"C:\\docs\\\xce\xf2\xf7\xb8\xf2.pdf"};
    // The charset chosen once for the whole message is passed to each piece that is built
    // afterwards.
    const Charset cs = message_charset(m, 1251);
    const std::string h = header_head(m);
    EXPECT_TRUE(has_line(h, "From: =?windows-1251?Q?=C8=E2=E0=ED?= <ivan@x.test>")) << h;
    EXPECT_TRUE(has_line(h, "Subject: =?windows-1251?Q?=CF=F0=E8=E2=E5=F2?=")) << h;
    // The header block ends with the text part's header. The 8-bit body goes quoted-printable
    // under the message's label.
    EXPECT_TRUE(h.ends_with("070609\r\nContent-Type: text/plain; charset=windows-1251\r\n"
                            "Content-Transfer-Encoding: quoted-printable\r\n\r\n"))
        << h;
    const std::string page = html_piece(m, cs);
    EXPECT_NE(page.find("\r\nContent-Type: text/html; charset=windows-1251\r\n"), std::string::npos) << page;
    // The page's meta line is inside quoted-printable text, so its '=' signs appear as =3D.
    EXPECT_NE(page.find("         content=3D\"text/html; charset=3Dwindows-1251\">\r\n"), std::string::npos)
        << page;
    EXPECT_EQ(kind_header(m.aFiles[0], PartKind::base64, "", cs),
              "\r\n--------------050000060800070301070609\r\n"
              "Content-Type: application/pdf;\r\n name*=windows-1251''%CE%F2%F7%B8%F2.pdf\r\n"
              "Content-Transfer-Encoding: base64\r\n"
              "Content-Disposition: attachment;\r\n filename*=windows-1251''%CE%F2%F7%B8%F2.pdf\r\n\r\n");
    // An inline part of 8-bit text names the charset; one of ASCII text needs none.
    EXPECT_EQ(kind_header("C:\\n.txt", PartKind::inline_qp, "", cs, true),
              "\r\n--------------050000060800070301070609\r\n"
              "Content-Type: text/plain; charset=windows-1251; name=\"C:\\\\n.txt\"\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n"
              "Content-Disposition: inline; filename=\"N.TXT\"\r\n\r\n");
    // With the "7bit" label and no 8-bit byte, the inline page carries no charset parameter and
    // goes as 7bit.
    EXPECT_EQ(kind_header("C:\\p.htm", PartKind::inline_bytes, "7bit", cs, false),
              "\r\n--------------050000060800070301070609\r\n"
              "Content-Type: text/html; name=\"C:\\\\p.htm\"\r\n"
              "Content-Transfer-Encoding: 7bit\r\n"
              "Content-Disposition: inline; filename=\"P.HTM\"\r\n\r\n");

    // An all-ASCII message gives the same header block and HTML piece under any code page, and its
    // text part stays 7bit with iso-8859-1.
    Mail plain = sample();
    plain.cMsg = "Hello there.";
    plain.cHTML = "<p>x</p>";
    const std::string western = header_head(plain);
    for (unsigned cp : {1251u, 932u, 65001u}) {
        plain.nCodePage = cp;
        EXPECT_EQ(header_head(plain), western) << cp;
        EXPECT_EQ(html_piece(plain, message_charset(plain, cp)), html_piece(plain)) << cp;
    }
    EXPECT_TRUE(western.ends_with("Content-Type: text/plain; charset=iso-8859-1\r\n"
                                  "Content-Transfer-Encoding: 7bit\r\n\r\n"))
        << western;
}

namespace {
// Whether bytes are whole characters of the alphabet (texts that begin with distinct bytes).
bool whole_characters(const std::string &bytes, const std::vector<std::string> &alphabet) {
    // At each position, takes the alphabet entry that matches there; since entries begin with
    // distinct bytes, at most one can. The bytes fail as soon as no entry matches, as at a
    // character cut in two.
    for (size_t i = 0; i < bytes.size();) {
        size_t n = 0;
        for (const auto &a : alphabet)
            if (bytes.compare(i, a.size(), a) == 0)
                n = a.size();
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// mark '=' reads Q text, where '_' is also a blank; mark '%' reads percent-encoding, where '_'
// stays. "=83=5C" gives bytes 0x83 0x5C.
std::string unhex(const std::string &s, char mark) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == mark) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i] == '_' && mark == '=' ? ' ' : s[i];
        }
    return out;
}

// The values of a parameter's continued pieces (name*0*=, name*1*=, ...), in order.
std::vector<std::string> pieces(const std::string &h, const std::string &attr) {
    std::vector<std::string> r;
    for (int n = 0;; ++n) {
        // The blank before attr keeps "filename*0*=" from matching the key for "name", and the
        // lookup stops at the first missing index.
        const std::string key = " " + attr + "*" + std::to_string(n) + "*=";
        const size_t at = h.find(key);
        if (at == std::string::npos)
            return r;
        // A piece's value ends at the ';' before the next parameter or at the CR of its line.
        const size_t end = h.find_first_of(";\r", at + key.size());
        r.push_back(h.substr(at + key.size(), end - at - key.size()));
    }
}
} // namespace

// An encoded word and a piece of a continued name hold whole characters (RFC 2047, 5; RFC 2231):
// a double-byte or UTF-8 character is never cut between two.
TEST(Charset, WordsAndNamePiecesHoldWholeCharacters) {
    // Each multi-byte charset gets an alphabet of characters of one to four bytes plus one ASCII
    // letter. Some second bytes are 0x5C, the byte of a backslash.
    struct Row {
        unsigned cp;
        const char *label;
        std::vector<std::string> alphabet;
    } rows[] = {
        {65001, "utf-8", {"\xc3\xa4", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "a"}},
        {932, "shift_jis", {"\x93\xfa", "\x96\x7b", "\x83\x5c", "\x95\x5c", "b"}},
        {936, "gbk", {"\xc4\xe3", "\xba\xc3", "\x81\x40", "c"}},
        {949, "euc-kr", {"\xc7\xd1", "\xb1\xdb", "d"}},
        {950, "big5", {"\xa4\xa4", "\xa4\xe5", "\xa5\x5c", "e"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.label);
        const Charset cs{r.label, r.cp};
        std::string text;
        // Fifteen rounds of the alphabet, shifted by one each round, so characters of every length
        // meet at word boundaries.
        for (int i = 0; i < 15; ++i)
            for (size_t k = 0; k < r.alphabet.size(); ++k)
                text += r.alphabet[(i + k) % r.alphabet.size()];
        const std::string head = "=?" + std::string(r.label) + "?Q?";
        for (bool phrase : {false, true}) {
            // Both forms, text and phrase, are tried. The words come back separated by single
            // blanks, each marked with the charset label.
            const std::string words = encoded_words(text, phrase, 67, cs);
            std::string back;
            size_t count = 0;
            for (size_t at = 0; at < words.size(); ++count) {
                size_t end = words.find(' ', at);
                if (end == std::string::npos)
                    end = words.size();
                const std::string w = words.substr(at, end - at);
                EXPECT_LE(w.size(), 75u) << w;
                ASSERT_TRUE(w.starts_with(head) && w.ends_with("?=")) << w;
                const std::string bytes = unhex(w.substr(head.size(), w.size() - head.size() - 2), '=');
                EXPECT_TRUE(whole_characters(bytes, r.alphabet)) << w;
                back += bytes;
                at = end + 1;
            }
            // The text must take more than two words, so at least two boundaries fall inside it;
            // the words together must give the text back exactly.
            EXPECT_GT(count, 2u);
            EXPECT_EQ(back, text);
        }
        // A name of the characters whose bytes hold no "\\" (that would end the folder part).
        std::string name_text;
        for (int i = 0; i < 15; ++i)
            for (const auto &a : r.alphabet)
                if (a.find('\\') == std::string::npos)
                    name_text += a;
        // The long 8-bit base name becomes continued name pieces; the first begins with the label
        // and two quotes.
        const std::string h = kind_header("C:\\d\\" + name_text + ".pdf", PartKind::base64, "", cs);
        expect_sound_lines(h);
        const std::vector<std::string> p = pieces(h, "name");
        ASSERT_GT(p.size(), 2u) << h;
        std::string back;
        for (size_t i = 0; i < p.size(); ++i) {
            std::string v = p[i];
            if (i == 0) {
                ASSERT_TRUE(v.starts_with(std::string(r.label) + "''")) << v;
                v = v.substr(std::string(r.label).size() + 2);
            }
            const std::string bytes = unhex(v, '%');
            // The last piece is not checked, since it holds ".pdf", whose letters are not in the
            // alphabet.
            if (i + 1 < p.size()) {
                EXPECT_TRUE(whole_characters(bytes, r.alphabet)) << v;
            }
            back += bytes;
        }
        EXPECT_EQ(back, name_text + ".pdf");
    }
    // The second byte of a double-byte character is no escape of a quoted name.
    EXPECT_EQ(header_address("\"\x83\x5c\" <a@x.test>", nullptr, {"shift_jis", 932}),
              "=?shift_jis?Q?=83=5C?= <a@x.test>");
    EXPECT_EQ(header_address("\"\x83\x5c\\\"\" <a@x.test>", nullptr, {"shift_jis", 932}),
              "=?shift_jis?Q?=83=5C=22?= <a@x.test>");
}

// A word without blanks, too long for a header line, goes as encoded words: every line keeps
// within 998 characters (76 for encoded words) and reads back as it was.
TEST(Headers, NoHeaderLineLongerThan998) {
    // 1200 letters with no blank, so plain folding cannot bring any field within 998 and encoded
    // words must be used.
    std::string letters;
    while (letters.size() < 1200)
        letters += "abcdefghijklmnopqrstuvwxyz";
    letters.resize(1200);
    Mail m = sample();
    m.cSubject = letters;
    m.cMailer = letters;
    m.cPriority = letters;
    m.cFrom = letters + " <a@x.test>";
    m.aTo = {"Bob <b@x.test>", "\"" + letters + "\" <c@x.test>"};
    m.aCC = {"Cy " + letters + " <d@x.test>"};
    m.lReceipt = true;
    const std::string h = header_head(m);
    expect_sound_lines(h);
    EXPECT_TRUE(h.starts_with("From: =?iso-8859-1?Q?" + letters.substr(0, 30) + "?=\r\n")) << h;
    // Both Subject lines come to exactly 76: "Subject: " (9), the 15-character word start, 50
    // letters and "?=" make the first; a blank, 15, 58 letters and 2 make each line after.
    EXPECT_NE(h.find("\r\nSubject: =?iso-8859-1?Q?" + letters.substr(0, 50) + "?=\r\n =?iso-8859-1?Q?" +
                     letters.substr(50, 58) + "?=\r\n"),
              std::string::npos)
        << h;
    EXPECT_EQ(read_back(field(h, "Subject: ")), letters);
    EXPECT_EQ(read_back(field(h, "X-Mailer: ")), letters);
    EXPECT_EQ(read_back(field(h, "X-MSMail-Priority: ")), letters);
    EXPECT_EQ(read_back(field(h, "X-MimeOLE: ")), "Produced By " + letters);
    EXPECT_EQ(read_back(field(h, "From: ")), letters + " <a@x.test>");
    EXPECT_EQ(read_back(field(h, "Disposition-Notification-To: ")), letters + " <a@x.test>");
    EXPECT_EQ(read_back(field(h, "To: ")), "Bob <b@x.test>, " + letters + " <c@x.test>");
    EXPECT_EQ(read_back(field(h, "CC: ")), "Cy " + letters + " <d@x.test>");

    // A line of 998 characters stays as it is; one more goes encoded.
    Mail edge = sample();
    // "Subject: " is 9 characters, so 989 makes a line of exactly 998 that stays plain, and 990
    // makes 999, which is encoded.
    edge.cSubject = std::string(989, 's');
    EXPECT_TRUE(has_line(header_head(edge), "Subject: " + std::string(989, 's')));
    edge.cSubject = std::string(990, 's');
    EXPECT_EQ(field(header_head(edge), "Subject: ").rfind("=?iso-8859-1?Q?sss", 0), 0u);
    // With a blank to fold at, both lines, 509 and 701 characters, fit within 998 and need no
    // encoding.
    edge.cSubject = std::string(500, 's') + " " + std::string(700, 't'); // folds at its blank
    EXPECT_EQ(field(header_head(edge), "Subject: "), std::string(500, 's') + "\r\n " + std::string(700, 't'));

    // Attachment names: as a quoted string while the line keeps within the limit, else continued.
    const std::string fits(998 - std::string("Content-Type: application/pdf; name=\"\"").size() - 4, 'n');
    EXPECT_NE(kind_header("C:\\" + fits + ".pdf", PartKind::base64)
                  .find("\r\nContent-Type: application/pdf; name=\"" + fits + ".pdf\"\r\n"),
              std::string::npos);
    // A 1200-letter name is too long even as ASCII, so name and filename are both continued. Only
    // the first piece carries the charset and two quotes (12 characters), which are cut off before
    // decoding.
    for (PartKind kind : {PartKind::base64, PartKind::inline_qp}) {
        const std::string path = "C:\\d\\" + letters + ".txt";
        const std::string ph = kind_header(path, kind, "", k_latin1, false);
        expect_sound_lines(ph);
        std::string back;
        for (const std::string &v : pieces(ph, "name"))
            back += unhex(v.starts_with("iso-8859-1''") ? v.substr(12) : v, '%');
        // The base64 part names the base name; the inline part names the whole path.
        EXPECT_EQ(back, kind == PartKind::base64 ? letters + ".txt" : path);
        back.clear();
        for (const std::string &v : pieces(ph, "filename"))
            back += unhex(v.starts_with("iso-8859-1''") ? v.substr(12) : v, '%');
        std::string upper = letters;
        // The letters are all a to z, so shifting each by 'A' - 'a' gives the upper-case filename
        // the inline part uses.
        for (char &c : upper)
            c = char(c - 'a' + 'A');
        EXPECT_EQ(back, kind == PartKind::base64 ? letters + ".txt" : upper + ".TXT");
    }
}
