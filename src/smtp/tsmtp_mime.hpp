// The message that TSmtp sends after DATA: header block, parts, their transfer encodings,
// content types, mail dates. Functions over values only; the header texts are shaped by
// tsmtp_header, the contents encoded by the transforms of tsmtp_codec, and the DATA step
// (tsmtp_data) sends what they compose.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/date.hpp"
#include "rt/frame.hpp"
#include "smtp/tsmtp_codec.hpp"
#include "smtp/tsmtp_header.hpp"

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
// What no line of a part may begin with: "--" and the boundary.
std::string delimiter_text();

// The defaults of absent members: the date and time given, the zone given.
void fill_defaults(Mail &m, rt::Date today, const std::string &now, int zone);

bool is_multipart(const Mail &m);

// The parts of a message by how they travel.
enum class PartKind {
    base64,       // an attachment part, base64
    inline_qp,    // an inline text part (TXT, LOG), quoted-printable
    inline_bytes, // an inline text part (HTM), its bytes when they are 7-bit text, else quoted-printable
    body,         // the text, as it stands when it is 7-bit text, else quoted-printable
    page          // the HTML part, quoted-printable
};
// What a part's content holds, as far as its encoding depends on it.
struct PartContent {
    bool seven_bit = false; // 7-bit text with no line that begins with the encoding's keep_out
    bool eight_bit = false; // a byte above 127
};
// The one table of transfer encodings: a part's label (its Content-Transfer-Encoding, whether
// its Content-Type names the charset) and its transform, by its kind and its content. In a
// message of parts (multipart) no line of a part may read as a delimiter; the body of a
// single-part message is free of that rule.
Encoding part_encoding(PartKind kind, const PartContent &content = {}, bool multipart = true);
// The encoding of m's body.
Encoding body_encoding(const Mail &m);

// The header block and the start of the body up to the text of the text part: the body's text
// in its encoding and CR LF follow it when there is a body. cs labels the text.
std::string header_head(const Mail &m, const Encoding &body, const Charset &cs);
// The same with the label of m's own texts (in code page 1252 unless m names one).
std::string header_head(const Mail &m);
// The HTML part.
std::string html_piece(const Mail &m, const Charset &cs = k_latin1);

// How an attachment of m travels.
PartKind part_kind(const Mail &m, const std::string &cPath);
// The header lines of one attachment part in the encoding e, which names the charset cs when it
// says so. A name with bytes above 127, or too long for a header line, goes out as a parameter
// of the charset (RFC 2231).
std::string part_header(const std::string &cPath, const Encoding &e, const Charset &cs = k_latin1);
// The end of the data before the end line.
std::string end_piece(bool multipart);
// The end line, sent as it stands.
inline constexpr std::string_view end_line = ".\r\n";

} // namespace mime
} // namespace smtp
