/*
 * Composes the DATA text piece by piece: header_head gives the header block and the text part's
 * header, html_piece the HTML part, part_header each attachment's header, and end_piece the close.
 * Each piece that opens a part starts with the delimiter built from QELNEXTPART's fixed boundary,
 * and end_piece closes with that boundary and "--". encoding_rows decides each part's transfer
 * encoding and whether it names the charset, TextBytes scans the texts to choose the charset's
 * label, and DTTOEDT builds mail dates from days_from_civil.
 */
#include "smtp/tsmtp_mime.hpp"

#include <algorithm>
#include <cstdio>

#include "kit/sys/files.hpp"
#include "rt/frame.hpp"
#include "rt/number.hpp"
#include "rt/text.hpp"
#include "smtp/tsmtp_dialogue.hpp"

namespace smtp {

namespace {
using rt::lower;

constexpr const char *crlf = "\r\n";
// Index 0 is Sunday, which matches DTTOEDT's weekday count.
const char *const day_names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A row marked exact holds one extension compared in full; the others use the prefix rule of
// type_rows.
struct TypeRow {
    const char *type;
    bool exact; // one extension that must match in full
    std::vector<const char *> exts;
};

// Tested top down; a listed extension matches every extension it begins with.
const std::vector<TypeRow> &type_rows() {
    // The first matching row wins, so an extension listed twice takes the earlier row: "MP2" gives
    // video/mpeg, never audio/mid.
    static const std::vector<TypeRow> rows = {
        {"application/octet-stream", false, {"EXE", "COM", "OBJ", "LIB", "DLL", "VBX", "OCX", "HLP", "CHM"}},
        {"application/x-zip-compressed", false, {"ZIP", "ARC", "ZOO", "TAR"}},
        {"text/html", false, {"HTM", "HTML", "SHT", "SHTML", "MHT", "MHTML"}},
        {"text/css", true, {"CSS"}},
        {"text/xml", false, {"XML", "XSL"}},
        {"text/plain", false, {"TXT", "TEXT", "LOG", "BAT"}},
        {"application/pdf", true, {"PDF"}},
        {"application/bmp", false, {"BMP", "DIB"}},
        {"image/gif", true, {"GIF"}},
        {"image/jpeg", false, {"JPG", "JPE", "JPEG", "JFI", "JFIF", "PJP"}},
        {"application/x-msexcel", false, {"XLS", "XLT", "XLA", "XLB", "XLC", "XLL", "XLM", "XLW"}},
        {"application/x-mspowerpoint", false, {"PPT", "PPS", "POT", "PWZ"}},
        {"video/mpeg", false, {"MPG", "MPE", "MPEG", "M1S", "M1A", "MP2", "MPM", "MPA"}},
        {"image/pict", false, {"PIC", "PICT", "PCT"}},
        {"image/png", true, {"PNG"}},
        {"video/quicktime", false, {"MOV", "QT", "QTL", "QTS", "QTX", "QTIF", "QDA", "QDAT", "QPX", "QTP"}},
        {"image/tiff", false, {"TIF", "TIFF"}},
        {"video/avi", false, {"AVI", "VFW"}},
        {"application/msword", false, {"DOC", "RTF", "WBK", "DOT", "WIZ"}},
        {"audio/mid", false, {"RMI", "MID", "WAV", "CDA", "MIDI", "MP2", "MP3",  "WMA", "MJF", "MP1",
                              "VOC", "IT",  "XM",  "S3M", "STM",  "MOD", "ULT",  "MTM", "HMI", "XMI",
                              "CMF", "MUS", "MIZ", "HMZ", "MSS",  "GMD", "MIDS", "HMP"}},
    };
    return rows;
}

// Days since 1970-01-01 of a proleptic Gregorian date, month 1 to 12; 64 bits hold any int year
// and day.
long long days_from_civil(long long y, int m, long long d) {
    // January and February count as months of the previous year, so the year starts in March and a
    // leap day falls at its end.
    y -= m <= 2;
    // A floor division, so negative years fall into the right 400-year era.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // The day of the year counted from March 1 (0 to 365); (153 * n + 2) / 5 gives the days before
    // the n-th month.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count of 1970-01-01 from this epoch. As a check, 1970-01-01 gives y 1969,
    // era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

std::string delimiter() { return mime::delimiter_text() + crlf; }

// An address header: its entries shaped for the header, joined, on a line folded as they need.
std::string address_line(const std::string &prefix, const std::vector<std::string> &list,
                         const mime::Charset &cs) {
    // One flag for every entry: if any entry becomes encoded words, the whole line is folded.
    bool encoded = false;
    std::vector<std::string> entries;
    for (const auto &e : list)
        entries.push_back(mime::header_address(e, &encoded, cs));
    // An empty list gives "", so no header line is written for it.
    std::string line = ATOSTR(entries, prefix);
    if (line.empty())
        return line;
    // The CR LF that ATOSTR appends is removed, because header_line adds its own.
    line.resize(line.size() - 2);
    return mime::header_line(line, encoded);
}

// The charset parameter of a text part's Content-Type, when its encoding names one.
std::string charset_param(const mime::Encoding &e, const mime::Charset &cs) {
    return e.charset ? "; charset=" + cs.name : "";
}
} // namespace

std::string DOCTYPE(const std::string &cExt, rt::Site rt_site) {
    RT_FRAME("DOCTYPE", cExt);
    for (const TypeRow &row : type_rows()) {
        for (const char *ext : row.exts)
            if (row.exact ? cExt == ext : rt::begins_with(ext, cExt))
                return std::string(row.type) + "; ";
    }
    // An extension with no matching row is sent as octet-stream.
    return "application/octet-stream; ";
}

std::string DTTOEDT(rt::Date dDate, const std::string &cTime, int nGMT, rt::Site rt_site) {
    RT_FRAME("DTTOEDT", dDate, cTime, nGMT);
    std::string zone = " -0000";
    if (nGMT != 0) {
        char z[32];
        // The magnitude is taken in long long so that even the most negative int can be negated;
        // nGMT 1 gives " +0100" and -5 gives " -0500".
        const long long hours = nGMT > 0 ? (long long)nGMT : -(long long)nGMT;
        std::snprintf(z, sizeof z, " %c%02lld00", nGMT > 0 ? '+' : '-', hours);
        zone = z;
    }
    // A month outside the year is read as January, for its name and its weekday alike.
    const int month = dDate.month >= 1 && dDate.month <= 12 ? dDate.month : 1;
    const long long days = days_from_civil(dDate.year, month, dDate.day);
    // days % 7 is negative for dates before 1970, so 7 is added first; day 0 gives index 4, "Thu",
    // and day -1 gives (-1 + 7 + 4) % 7 = 3, "Wed".
    const int wday = int(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
    // The day and the year are printed as given; only the month is range-checked.
    return std::string(day_names[wday]) + ", " + std::to_string(dDate.day) + " " + month_names[month - 1] +
           " " + std::to_string(dDate.year) + " " + cTime + zone;
}

std::string ATOSTR(const std::vector<std::string> &aList, const std::string &cPrefix, rt::Site rt_site) {
    RT_FRAME("ATOSTR", aList, cPrefix);
    if (aList.empty())
        return "";
    std::string r = cPrefix;
    for (size_t i = 0; i < aList.size(); ++i) {
        if (i > 0)
            r += ", ";
        r += rt::trim(aList[i]);
    }
    return r + crlf;
}

std::string FORMHTML(const std::string &cHTML, const std::string &cTitle, const std::string &cGenerator,
                     const std::string &cCharset, rt::Site rt_site) {
    RT_FRAME("FORMHTML", cHTML, cTitle, cGenerator, cCharset);
    // The search is done on a lower-cased copy, so "<HTML>" also counts as a full page and is
    // returned unchanged.
    if (lower(cHTML).find("<html>") != std::string::npos)
        return cHTML;
    std::string head;
    head += "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n";
    head += std::string(22, ' ') + "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n";
    head += "<html>\r\n<head>\r\n";
    head += "   <title>" + cTitle + "</title>\r\n";
    head += "   <meta http-equiv=\"Content-Type\"\r\n";
    // html_piece passes the message's charset name here, so the page's meta line agrees with the
    // part's Content-Type.
    head += "         content=\"text/html; charset=" + cCharset + "\">\r\n";
    head += "   <meta name=\"generator\"\r\n";
    head += "         content=\"" + cGenerator + "\">\r\n";
    head += "</head>\r\n<body>\r\n";
    return head + cHTML + "\r\n</body>\r\n</html>";
}

std::string CHARSETISO8859(rt::Site rt_site) {
    RT_FRAME("CHARSETISO8859");
    return "charset=iso-8859-1";
}

std::string QELFILENAME(const std::string &cPath, rt::Site rt_site) {
    RT_FRAME("QELFILENAME", cPath);
    // Only a backslash separates the parts of the path; a path that uses forward slashes is
    // returned whole.
    size_t bs = cPath.rfind('\\');
    return bs == std::string::npos ? cPath : cPath.substr(bs + 1);
}

std::string QELNEXTPART(rt::Site rt_site) {
    RT_FRAME("QELNEXTPART");
    // The same boundary on every call; every delimiter and the closing line are built from it, and
    // keep_out keeps content lines from starting with it.
    return "------------050000060800070301070609";
}

namespace mime {

int zone_of_bias(long long nBias) {
    // The magnitude unsigned: the most negative bias has no positive counterpart.
    const unsigned long long minutes = nBias < 0 ? 0 - static_cast<unsigned long long>(nBias) : nBias;
    // Adding 30 before dividing rounds the magnitude half away from zero: a bias of -330 gives 6
    // and a bias of 60 gives 1.
    const long long hours = static_cast<long long>((minutes + 30) / 60);
    // The bias is UTC minus local time, so a negative bias means a zone east of UTC: the sign
    // flips.
    return rt::to_integer<int>(nBias < 0 ? hours : -hours);
}

void fill_defaults(Mail &m, rt::Date today, const std::string &now, int zone) {
    // Only absent members are filled in; a member set to an empty text, or nGMT set to 0, is kept
    // as it is.
    if (!m.cMsg)
        m.cMsg = "";
    if (!m.cSubject)
        m.cSubject = "[no subject]";
    if (!m.cHTML)
        m.cHTML = "";
    if (!m.dDate)
        m.dDate = today;
    if (!m.cTime)
        m.cTime = now;
    if (!m.nGMT)
        m.nGMT = zone;
    if (!m.cPriority)
        m.cPriority = "Normal";
}

void TextBytes::feed(std::string_view s) {
    for (const unsigned char c : s) {
        // Both flags only ever switch on, so feed can be called on each text in turn and the flags
        // add up across calls; byte 0x80 sets c1, while 0x81 sets only high.
        high = high || c >= 0x80;
        // Code page 1252 leaves 81, 8D, 8F, 90 and 9D the control characters of ISO 8859-1.
        c1 = c1 || (c >= 0x80 && c <= 0x9F &&
                    std::string_view("\x81\x8D\x8F\x90\x9D").find(char(c)) == std::string_view::npos);
    }
}

// Names that Python's email package and the common mail readers decode; 949 as "euc-kr", which
// readers take for the whole of code page 949.
std::string charset_name(unsigned code_page, const TextBytes &b) {
    // ASCII text gets iso-8859-1 in any code page, and 1252 text without c1 bytes gets it too,
    // since both read those bytes alike.
    if (!b.high || (code_page == 1252 && !b.c1))
        return "iso-8859-1";
    switch (code_page) {
    case 874: return "windows-874";
    case 932: return "shift_jis";
    case 936: return "gbk";
    case 949: return "euc-kr";
    case 950: return "big5";
    case 20866: return "koi8-r";
    case 21866: return "koi8-u";
    case 65001: return "utf-8";
    }
    if (code_page >= 1250 && code_page <= 1258)
        return "windows-" + std::to_string(code_page);
    // The code page minus 28590 gives the part number: 28591 gives iso-8859-1, 28603 gives -13 and
    // 28605 gives -15.
    if ((code_page >= 28591 && code_page <= 28599) || code_page == 28603 || code_page == 28605)
        return "iso-8859-" + std::to_string(code_page - 28590);
    return "unknown-8bit"; // RFC 1428: 8-bit text of a charset without a name
}

TextBytes text_bytes(const Mail &m) {
    TextBytes b;
    // Absent optional texts count as "", and the attachment entries are scanned as names, not as
    // file contents.
    for (const std::string *s : {&m.cFrom, &m.cReplyTo})
        b.feed(*s);
    for (const auto *list : {&m.aTo, &m.aCC, &m.aFiles})
        for (const std::string &s : *list)
            b.feed(s);
    for (const auto *s : {&m.cSubject, &m.cPriority, &m.cMailer, &m.cMsg, &m.cHTML})
        b.feed(s->value_or(""));
    return b;
}

Charset message_charset(const Mail &m, unsigned code_page, const TextBytes &more) {
    TextBytes b = text_bytes(m);
    // more carries the bytes of file contents scanned elsewhere, so one label covers the texts and
    // the files alike.
    b.add(more);
    return {charset_name(code_page, b), code_page};
}

std::string delimiter_text() { return "--" + QELNEXTPART(); }

// An HTML text that is present but empty does not make the message multipart.
bool is_multipart(const Mail &m) { return !m.aFiles.empty() || !m.cHTML.value_or("").empty(); }

namespace {
// What no line of a part's content may begin with: the delimiter, in a message of parts.
std::string keep_out(bool multipart) { return multipart ? delimiter_text() : ""; }

// When a part's Content-Type names the message's charset.
enum class Names { always, when_8bit, never };

// The transfer encoding of each kind of part: its transform when its content may go as it stands
// (7-bit text, no line beginning with the delimiter) and when not, whether a lone CR or LF ends a
// line as CR LF does, and when it names the charset.
struct EncodingRow {
    PartKind kind;
    Transform seven_bit, other;
    bool lone_breaks;
    Names charset;
};
using enum Transform;
constexpr EncodingRow encoding_rows[] = {
    // The body's lines end where the transparency ends them, in both of its forms alike.
    {PartKind::body, as_is, quoted_printable, true, Names::always},
    {PartKind::page, quoted_printable, quoted_printable, false, Names::always},
    // ASCII text needs no charset: it reads the same in every one.
    {PartKind::inline_qp, quoted_printable, quoted_printable, false, Names::when_8bit},
    {PartKind::inline_bytes, as_is, quoted_printable, false, Names::when_8bit},
    {PartKind::base64, base64, base64, false, Names::never},
};
} // namespace

Encoding part_encoding(PartKind kind, const PartContent &c, bool multipart) {
    for (const EncodingRow &row : encoding_rows) {
        if (row.kind != kind)
            continue;
        Encoding e;
        // The content picks the column: a body of 7-bit text goes as_is, while one with 8-bit
        // bytes goes quoted_printable.
        e.transform = c.seven_bit ? row.seven_bit : row.other;
        e.lone_breaks = row.lone_breaks;
        e.keep_out = keep_out(multipart);
        // when_8bit names the charset only for content with a byte above 127: an ASCII inline_qp
        // part carries no charset parameter.
        e.charset = row.charset == Names::always || (row.charset == Names::when_8bit && c.eight_bit);
        return e;
    }
    // Each of the five PartKind values has a row, so for them this default Encoding is never
    // returned.
    return {};
}

Encoding body_encoding(const Mail &m) {
    const bool multipart = is_multipart(m);
    // The delimiter is kept out only in a multipart message; eight_bit stays false, which the body
    // row ignores because it always names the charset.
    return part_encoding(PartKind::body, {is_7bit_text(m.cMsg.value_or(""), keep_out(multipart))}, multipart);
}

std::string header_head(const Mail &m) {
    // Without nCodePage the texts are labelled as code page 1252 text.
    return header_head(m, body_encoding(m), message_charset(m, m.nCodePage.value_or(1252)));
}

std::string header_head(const Mail &m, const Encoding &body, const Charset &cs) {
    bool from_encoded = false;
    const std::string from = header_address(m.cFrom, &from_encoded, cs);
    const std::string time = header_text(m.cTime.value_or(""));
    const std::string mailer = m.cMailer.value_or("");
    const rt::Date d = m.dDate.value_or(rt::Date{});
    // The same encoded flag folds the Disposition-Notification-To line, which repeats this sender
    // text.
    std::string h = header_line("From: " + from, from_encoded);
    if (!m.cReplyTo.empty())
        h += address_line("Reply-To: ", {CLEANEMAIL(m.cReplyTo)}, cs);
    h += address_line("To: ", m.aTo, cs);
    h += address_line("CC: ", m.aCC, cs);
    h += text_line("Subject: ", m.cSubject.value_or(""), cs);
    char ymd[40];
    std::snprintf(ymd, sizeof ymd, "%04d%02d%02d", d.year, d.month, d.day);
    std::string hms;
    for (char c : time)
        if (c != ':')
            hms += c;
    // Date 2021-12-07, time "14:05:09" and client "Host" give "<20211207140509@host>"; the colons
    // are dropped and the client is lower-cased.
    h += "Message-Id: <" + std::string(ymd) + hms + "@" + lower(header_text(m.cClient.value_or(""))) + ">" +
         crlf;
    h += "Date: " + DTTOEDT(d, time, m.nGMT.value_or(0)) + crlf;
    h += "MIME-Version: 1.0\r\n";
    if (m.lReceipt)
        h += header_line("Disposition-Notification-To: " + from, from_encoded);
    h += text_line("X-MSMail-Priority: ", m.cPriority.value_or(""), cs);
    h += text_line("X-MimeOLE: Produced By ", mailer, cs);
    h += "X-Priority: " + std::to_string(m.nPriority) + crlf;
    h += text_line("X-Mailer: ", mailer, cs);

    std::string text_part;
    // A text part header is written only for a non-empty body; in a single-part message its lines
    // join the header block as the message's own content headers.
    if (m.cMsg && !m.cMsg->empty())
        text_part = "Content-Type: text/plain" + charset_param(body, cs) + crlf +
                    "Content-Transfer-Encoding: " + body.label() + crlf + crlf;
    if (is_multipart(m)) {
        h += "Content-Type: multipart/mixed; boundary=\"" + QELNEXTPART() + "\"" + crlf;
        h += crlf;
        h += "This is a multi-part message in MIME format.\r\n";
        h += crlf;
        // The preamble ends with the first delimiter, so the text part's header follows it
        // directly.
        h += delimiter();
    }
    return h + text_part;
}

std::string html_piece(const Mail &m, const Charset &cs) {
    const std::string page =
        FORMHTML(m.cHTML.value_or(""), m.cSubject.value_or(""), m.cMailer.value_or(""), cs.name);
    // The page row encodes quoted-printable whatever the content, so the default content and
    // multipart are used as they stand.
    const Encoding e = part_encoding(PartKind::page);
    PartEncoder encoder(e);
    return crlf + delimiter() + "Content-Type: text/html" + charset_param(e, cs) + crlf +
           "Content-Transfer-Encoding: " + e.label() + crlf + crlf + std::string(encoder.feed(page, true)) +
           crlf;
}

PartKind part_kind(const Mail &m, const std::string &cPath) {
    // lTxtAsAttach is true unless set otherwise, and then every attachment goes as base64.
    if (m.lTxtAsAttach)
        return PartKind::base64;
    const std::string ext = rt::upper(kit::CFILEEXT(cPath));
    if (ext == "TXT" || ext == "LOG")
        return PartKind::inline_qp;
    // The extensions are compared in full: "HTML" and "TXT2" fall through to base64.
    if (ext == "HTM")
        return PartKind::inline_bytes;
    return PartKind::base64;
}

std::string part_header(const std::string &cPath, const Encoding &e, const Charset &cs) {
    // DOCTYPE's type ends with "; ", the charset's parameter follows it.
    const std::string type =
        DOCTYPE(rt::upper(kit::CFILEEXT(cPath))) + (e.charset ? "charset=" + cs.name + "; " : "");
    const std::string cte = "Content-Transfer-Encoding: " + std::string(e.label()) + crlf;
    std::string h = crlf + delimiter();
    // A base64 part gives only the base name in both parameters; an inline part gives the whole
    // path as its Content-Type name and the path as trimmed by CFILENOPATH as its filename.
    if (e.transform == Transform::base64) {
        const std::string name = QELFILENAME(cPath);
        h += param_line("Content-Type: " + type, "name", name, cs);
        h += cte;
        h += param_line("Content-Disposition: attachment; ", "filename", name, cs);
    } else {
        h += param_line("Content-Type: " + type, "name", cPath, cs);
        h += cte;
        h += param_line("Content-Disposition: inline; ", "filename", kit::CFILENOPATH(cPath), cs);
    }
    return h + crlf;
}

std::string end_piece(bool multipart) {
    if (multipart)
        return std::string(crlf) + "--" + QELNEXTPART() + "--" + crlf + crlf + crlf;
    return std::string(crlf) + crlf;
}

} // namespace mime
} // namespace smtp
