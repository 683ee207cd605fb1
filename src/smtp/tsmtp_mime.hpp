// The message that TSmtp sends after DATA: header block, parts, content types, mail dates.
// Functions over values only; the DATA step (tsmtp_data) sends what they compose.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/date.hpp"
#include "rt/frame.hpp"

namespace smtp {

// The content type by upper-case extension, followed by "; ".
std::string DOCTYPE(const std::string &cExt, RT_SITE);
// "Tue, 7 Dec 2021 14:05:09 +0100": day name, day, month name, year, cTime and the zone.
std::string DTTOEDT(rt::Date dDate, const std::string &cTime, int nGMT, RT_SITE);
// "" for an empty list, else cPrefix, the entries trimmed and joined by ", ", and CR LF.
std::string ATOSTR(const std::vector<std::string> &aList, const std::string &cPrefix = "", RT_SITE);
// cHTML as it is when it holds "<html>" in any case, else wrapped into a page.
// cCharset: the label of the page's text, named in its meta line.
std::string FORMHTML(const std::string &cHTML, const std::string &cTitle, const std::string &cGenerator,
                     const std::string &cCharset = "iso-8859-1", RT_SITE);
std::string CHARSETISO8859(RT_SITE);
// The text after the last "\" of the path, the whole text when it has none.
std::string QELFILENAME(const std::string &cPath, RT_SITE);
std::string QELNEXTPART(RT_SITE);

namespace mime {

// The zone in whole hours east of UTC for a bias of minutes (UTC minus local time), halves
// away from zero. Any 32-bit bias of the registry gives its zone; one whose zone lies past the
// int range gives the range's end.
int zone_of_bias(long long nBias);

// What a message is made of, as TSmtp holds it; absent members get their defaults at DATA time.
struct Mail {
    std::string cFrom, cReplyTo;
    std::vector<std::string> aTo, aCC;
    std::optional<std::string> cMsg, cSubject, cHTML, cTime, cPriority;
    std::optional<rt::Date> dDate;
    std::optional<int> nGMT;
    bool lReceipt = false;
    int nPriority = 3; // Priority(): 1, 3 or 5
    std::optional<std::string> cMailer, cClient;
    std::vector<std::string> aFiles;
    bool lTxtAsAttach = true;
    // The ANSI code page its texts are in; absent: the process's, read at DATA time.
    std::optional<unsigned> nCodePage;
};

// The charset that a message's text is labelled with, and the code page its bytes are in (which
// tells how many bytes make one character).
struct Charset {
    std::string name;
    unsigned code_page;
};
inline const Charset k_latin1{"iso-8859-1", 1252};

// What the bytes of a message's texts hold: its label depends on it.
struct TextBytes {
    bool high = false; // a byte above 127
    bool c1 = false;   // a byte 0x80-0x9F that code page 1252 reads otherwise than ISO 8859-1
    void feed(std::string_view s);
    void add(const TextBytes &o) {
        high = high || o.high;
        c1 = c1 || o.c1;
    }
};
// The label of text in code_page: "iso-8859-1" for ASCII and for Western text that holds only
// ISO 8859-1 characters, else the code page's own charset ("unknown-8bit" for one without a name).
std::string charset_name(unsigned code_page, const TextBytes &b);
// The texts of m that go out under its label: names, subject, mailer, priority, body, page,
// attachment names. Files' contents are not read.
TextBytes text_bytes(const Mail &m);
// The one charset of m's texts, with files' contents (more) included.
Charset message_charset(const Mail &m, unsigned code_page, const TextBytes &more = {});
// The size of the character that begins at s[i] in the code page: a double-byte or UTF-8
// character is never cut (at most what s holds from i).
size_t char_size(unsigned code_page, std::string_view s, size_t i);
// What no line of a part may begin with: "--" and the boundary.
std::string delimiter_text();

// The defaults of absent members: the date and time given, the zone given.
void fill_defaults(Mail &m, rt::Date today, const std::string &now, int zone);

// A header value on one line: CR, LF and the other control bytes but TAB become blanks.
std::string header_text(std::string_view s);
// A header text as encoded words (RFC 2047) of the charset, separated by blanks: the first
// within first_room characters, the others within 75, none cutting a character. A phrase (a
// display name) keeps to the letters a phrase allows.
std::string encoded_words(std::string_view s, bool phrase, size_t first_room, const Charset &cs = k_latin1);
// An address text for a From, To, CC or Reply-To header, on one line: a name with bytes above
// 127, or with a word too long for a header line, becomes encoded words (encoded set to true);
// a name that is not atoms separated by blanks becomes a quoted string; plain names, quoted
// strings and bare addresses stay as they are.
std::string header_address(std::string_view entry, bool *encoded = nullptr, const Charset &cs = k_latin1);

bool is_multipart(const Mail &m);
// The label of a text part: "7bit" for text that goes out as it stands, else "quoted-printable".
std::string text_label(bool seven_bit);
// The header block and the start of the body up to the text of the text part: the body's text
// and CR LF follow it when there is a body, as it stands when body_7bit, else quoted-printable.
// cs labels the text.
std::string header_head(const Mail &m, bool body_7bit, const Charset &cs);
// The same with the label of m's own texts (in code page 1252 unless m names one).
std::string header_head(const Mail &m);
// The body as it may go out as it stands: 7-bit text, and in a message of parts no line that
// reads as a delimiter.
bool body_as_is(const Mail &m);
// The HTML part, its content quoted-printable.
std::string html_piece(const Mail &m, const Charset &cs = k_latin1);

// How an attachment travels.
enum class PartKind {
    base64,      // an attachment part, base64
    inline_qp,   // an inline text part (TXT, LOG), quoted-printable
    inline_bytes // an inline text part (HTM), its bytes when they are 7-bit text, else quoted-printable
};
PartKind part_kind(const Mail &m, const std::string &cPath);
// The header lines of one attachment part; label is that of an inline HTM part (text_label).
// An inline part whose content has bytes above 127 (eight_bit) names the charset cs. A name with
// bytes above 127, or too long for a header line, goes out as a parameter of the charset
// (RFC 2231).
std::string part_header(const std::string &cPath, PartKind kind, const std::string &label = "",
                        const Charset &cs = k_latin1, bool eight_bit = false);
// The end of the data before the end line.
std::string end_piece(bool multipart);
// The end line, sent as it stands.
inline constexpr std::string_view end_line = ".\r\n";

} // namespace mime
} // namespace smtp
