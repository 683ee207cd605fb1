#include "smtp/tsmtp_mime.hpp"

#include <algorithm>
#include <cstdio>

#include "kit/sys/files.hpp"
#include "rt/frame.hpp"
#include "rt/hex.hpp"
#include "rt/number.hpp"
#include "rt/text.hpp"
#include "smtp/tsmtp_codec.hpp"
#include "smtp/tsmtp_dialogue.hpp"

namespace smtp {

namespace {
using rt::lower;

constexpr const char *crlf = "\r\n";
const char *const day_names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct TypeRow {
    const char *type;
    bool exact; // one extension that must match in full
    std::vector<const char *> exts;
};

// Tested top down; a listed extension matches every extension it begins with.
const std::vector<TypeRow> &type_rows() {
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
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// A value of a quoted-string parameter: one line, with "\" and '"' escaped so that the reader
// gets the text back as it stands.
std::string quoted(std::string_view s) {
    std::string r = "\"";
    for (char c : mime::header_text(s)) {
        if (c == '\\' || c == '"')
            r += '\\';
        r += c;
    }
    return r + "\"";
}

std::string delimiter() { return mime::delimiter_text() + crlf; }

// A header line that holds encoded words keeps within 76 characters (RFC 2047), any header line
// within 998 (RFC 5322).
constexpr size_t fold_width = 76;
constexpr size_t line_limit = 998;
// The longest header name that carries an address.
constexpr size_t address_prefix = std::string_view("Disposition-Notification-To: ").size();
// The first encoded word of a display name fits on the first line behind it.
constexpr size_t phrase_first_room = fold_width - address_prefix;
// A word of a display name longer than this would keep its line past the limit, however the
// line is folded at blanks.
constexpr size_t longest_name_word = line_limit - address_prefix;

bool has_8bit(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return true;
    return false;
}

bool one_of(unsigned char c, std::string_view set) {
    return c != 0 && set.find(char(c)) != std::string_view::npos;
}

bool is_alnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_atext(unsigned char c) { return is_alnum(c) || one_of(c, "!#$%&'*+-/=?^_`{|}~"); }

// Atoms separated by blanks (RFC 5322 3.2.3): a display name that needs no quotes.
bool is_atom_phrase(std::string_view s) {
    for (unsigned char c : s)
        if (c != ' ' && c != '\t' && !is_atext(c))
            return false;
    return true;
}

// The longest run of a text that holds no blank, where a line cannot be folded.
size_t longest_word(std::string_view s) {
    size_t most = 0, run = 0;
    for (char c : s) {
        run = c == ' ' ? 0 : run + 1;
        most = std::max(most, run);
    }
    return most;
}

// Every line of a header (each ending CR LF) within the limit.
bool lines_within_limit(std::string_view lines) {
    size_t at = 0;
    while (at < lines.size()) {
        const size_t end = lines.find(crlf, at);
        if (end == std::string_view::npos || end - at > line_limit)
            return end == std::string_view::npos && lines.size() - at <= line_limit;
        at = end + 2;
    }
    return true;
}

// A header line without its CR LF, folded before blanks so that its lines keep within 76
// characters where a blank allows it; unfolded, it reads as it was. The value's first word stays
// on the first line, and a line of blanks alone is never made.
std::string fold(std::string_view line) {
    size_t i = line.find(": ");
    i = i == std::string_view::npos ? line.size() : i + 2;
    std::string out(line.substr(0, i));
    size_t col = i;
    bool first = true;
    while (i < line.size()) {
        size_t word = i;
        while (word < line.size() && line[word] == ' ')
            ++word;
        size_t end = word;
        while (end < line.size() && line[end] != ' ')
            ++end;
        if (!first && word > i && end > word && col + (end - i) > fold_width) {
            out += crlf;
            col = 0;
        }
        out.append(line.substr(i, end - i));
        col += end - i;
        first = false;
        i = end;
    }
    return out;
}

// A header line with its CR LF; folded when it holds encoded words or would pass the limit.
std::string header_line(std::string line, bool encoded) {
    if ((encoded && line.size() > fold_width) || line.size() > line_limit)
        line = fold(line);
    return line + crlf;
}

// An unstructured header: its text as it stands when it is ASCII and folds into lines within the
// limit, else encoded words.
std::string text_line(const std::string &prefix, std::string_view text, const mime::Charset &cs) {
    const std::string t = mime::header_text(text);
    if (!has_8bit(t)) {
        std::string line = header_line(prefix + t, false);
        if (lines_within_limit(line))
            return line;
    }
    return header_line(prefix + mime::encoded_words(t, false, fold_width - prefix.size(), cs), true);
}

std::string address_line(const std::string &prefix, const std::vector<std::string> &list,
                         const mime::Charset &cs) {
    bool encoded = false;
    std::vector<std::string> entries;
    for (const auto &e : list)
        entries.push_back(mime::header_address(e, &encoded, cs));
    std::string line = ATOSTR(entries, prefix);
    if (line.empty())
        return line;
    line.resize(line.size() - 2);
    return header_line(line, encoded);
}

// A parameter of a part's header; head is the header up to it, ending "; ". An ASCII value is a
// quoted string on the header's line when the line keeps within the limit; any other goes out in
// the message's charset, percent-encoded (RFC 2231) on lines of its own, continued where a line
// would pass 76 characters.
std::string param_line(const std::string &head, const std::string &attr, std::string_view value,
                       const mime::Charset &cs) {
    const std::string v = mime::header_text(value);
    if (!has_8bit(v)) {
        const std::string line = head + attr + "=" + quoted(v);
        if (line.size() <= line_limit)
            return line + crlf;
    }
    const std::string lead = cs.name + "''";
    std::vector<std::string> chunks(1);
    for (size_t i = 0; i < v.size();) {
        const size_t n = mime::char_size(cs.code_page, v, i);
        std::string one;
        for (const unsigned char c : std::string_view(v).substr(i, n)) {
            if (is_alnum(c) || one_of(c, "!#$&+-.^_`{|}~")) // the characters a parameter's value keeps
                one += char(c);
            else
                rt::append_hex_escape(one, '%', c);
        }
        i += n;
        // " " attr "*nn*=" [lead] chunk ";", the number of two digits or more
        const size_t digits = std::max<size_t>(2, std::to_string(chunks.size() - 1).size());
        const size_t used =
            1 + attr.size() + digits + 3 + (chunks.size() == 1 ? lead.size() : 0) + chunks.back().size() + 1;
        if (!chunks.back().empty() && used + one.size() > fold_width)
            chunks.emplace_back();
        chunks.back() += one;
    }
    std::string r = rt::rtrim(head);
    if (chunks.size() == 1)
        return r + crlf + " " + attr + "*=" + lead + chunks[0] + crlf;
    for (size_t n = 0; n < chunks.size(); ++n)
        r += (n ? ";\r\n " : "\r\n ") + attr + "*" + std::to_string(n) + "*=" + (n == 0 ? lead : "") +
             chunks[n];
    return r + crlf;
}

// The text of a quoted string; the second byte of a double-byte character is never an escape.
std::string unquoted(std::string_view s, unsigned code_page) {
    std::string r;
    for (size_t i = 1; i + 1 < s.size();) {
        if (s[i] == '\\' && i + 2 < s.size())
            ++i;
        const size_t n = std::min(mime::char_size(code_page, s, i), s.size() - 1 - i);
        r.append(s.substr(i, n));
        i += n;
    }
    return r;
}

// A name that is a quoted string already: quotes at both ends, none inside but escaped ones.
bool is_quoted_string(std::string_view s, unsigned code_page) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return false;
    for (size_t i = 1; i + 1 < s.size(); i += mime::char_size(code_page, s, i)) {
        if (s[i] == '\\') {
            if (++i == s.size() - 1) // the closing quote escaped
                return false;
        } else if (s[i] == '"')
            return false;
    }
    return true;
}
} // namespace

std::string DOCTYPE(const std::string &cExt, rt::Site rt_site) {
    RT_FRAME("DOCTYPE", cExt);
    for (const TypeRow &row : type_rows()) {
        for (const char *ext : row.exts)
            if (row.exact ? cExt == ext : rt::begins_with(ext, cExt))
                return std::string(row.type) + "; ";
    }
    return "application/octet-stream; ";
}

std::string DTTOEDT(rt::Date dDate, const std::string &cTime, int nGMT, rt::Site rt_site) {
    RT_FRAME("DTTOEDT", dDate, cTime, nGMT);
    std::string zone = " -0000";
    if (nGMT != 0) {
        char z[32];
        const long long hours = nGMT > 0 ? (long long)nGMT : -(long long)nGMT;
        std::snprintf(z, sizeof z, " %c%02lld00", nGMT > 0 ? '+' : '-', hours);
        zone = z;
    }
    // A month outside the year is read as January, for its name and its weekday alike.
    const int month = dDate.month >= 1 && dDate.month <= 12 ? dDate.month : 1;
    const long long days = days_from_civil(dDate.year, month, dDate.day);
    const int wday = int(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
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
    if (lower(cHTML).find("<html>") != std::string::npos)
        return cHTML;
    std::string head;
    head += "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n";
    head += std::string(22, ' ') + "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n";
    head += "<html>\r\n<head>\r\n";
    head += "   <title>" + cTitle + "</title>\r\n";
    head += "   <meta http-equiv=\"Content-Type\"\r\n";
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
    size_t bs = cPath.rfind('\\');
    return bs == std::string::npos ? cPath : cPath.substr(bs + 1);
}

std::string QELNEXTPART(rt::Site rt_site) {
    RT_FRAME("QELNEXTPART");
    return "------------050000060800070301070609";
}

namespace mime {

int zone_of_bias(long long nBias) {
    // The magnitude unsigned: the most negative bias has no positive counterpart.
    const unsigned long long minutes = nBias < 0 ? 0 - static_cast<unsigned long long>(nBias) : nBias;
    const long long hours = static_cast<long long>((minutes + 30) / 60);
    return rt::to_integer<int>(nBias < 0 ? hours : -hours);
}

void fill_defaults(Mail &m, rt::Date today, const std::string &now, int zone) {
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
        high = high || c >= 0x80;
        // Code page 1252 leaves 81, 8D, 8F, 90 and 9D the control characters of ISO 8859-1.
        c1 = c1 || (c >= 0x80 && c <= 0x9F && !one_of(c, "\x81\x8D\x8F\x90\x9D"));
    }
}

// Names that Python's email package and the common mail readers decode; 949 as "euc-kr", which
// readers take for the whole of code page 949.
std::string charset_name(unsigned code_page, const TextBytes &b) {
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
    if ((code_page >= 28591 && code_page <= 28599) || code_page == 28603 || code_page == 28605)
        return "iso-8859-" + std::to_string(code_page - 28590);
    return "unknown-8bit"; // RFC 1428: 8-bit text of a charset without a name
}

TextBytes text_bytes(const Mail &m) {
    TextBytes b;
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
    b.add(more);
    return {charset_name(code_page, b), code_page};
}

size_t char_size(unsigned code_page, std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t left = s.size() - i;
    if (c < 0x80 || left < 2)
        return 1;
    if (code_page == 65001) { // a lead byte and the continuation bytes that follow it
        const size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        size_t n = 1;
        while (n < want && n < left && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
            ++n;
        return n;
    }
    bool lead = false; // the lead bytes of the double-byte code pages
    if (code_page == 932)
        lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    else if (code_page == 936 || code_page == 949 || code_page == 950)
        lead = c >= 0x81 && c <= 0xFE;
    const unsigned char trail = static_cast<unsigned char>(s[i + 1]);
    return lead && trail >= 0x40 && trail != 0x7F && trail != 0xFF ? 2 : 1;
}

std::string delimiter_text() { return "--" + QELNEXTPART(); }

// A control byte would end the line early or hide in it; TAB is a blank of the header itself.
std::string header_text(std::string_view s) {
    std::string r = rt::one_line(s);
    for (char &c : r)
        if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127)
            c = ' ';
    return r;
}

std::string encoded_words(std::string_view s, bool phrase, size_t first_room, const Charset &cs) {
    const std::string head = "=?" + cs.name + "?Q?";
    const std::string_view tail = "?=";
    constexpr size_t most = fold_width - 1; // behind the blank of a folded line
    constexpr size_t widest_char = 12;      // four bytes, each "=XX"
    size_t room = first_room < head.size() + tail.size() + widest_char ? most : std::min(first_room, most);
    std::string out, word, one;
    for (size_t i = 0; i < s.size();) {
        // A word holds whole characters only (RFC 2047, 5).
        const size_t n = char_size(cs.code_page, s, i);
        one.clear();
        for (const unsigned char c : s.substr(i, n)) {
            // A phrase allows letters, digits and "!*+-/" (RFC 2047, 5(3)); other text any
            // printable character but "=", "?" and "_".
            const bool plain =
                phrase ? is_alnum(c) || one_of(c, "!*+-/") : c > 32 && c < 127 && !one_of(c, "=?_");
            if (c == ' ')
                one += '_';
            else if (plain)
                one += char(c);
            else
                rt::append_hex_escape(one, '=', c);
        }
        i += n;
        if (!word.empty() && head.size() + word.size() + one.size() + tail.size() > room) {
            out += head + word + std::string(tail) + " ";
            word.clear();
            room = most;
        }
        word += one;
    }
    if (!word.empty())
        out += head + word + std::string(tail);
    return out;
}

// A reader takes every special of a phrase for syntax (a "," ends the address, "(" begins a
// comment, a backslash escapes, "." is obsolete): a name holding one only stays that name inside
// quotes.
std::string header_address(std::string_view entry, bool *encoded, const Charset &cs) {
    const std::string t = header_text(entry);
    const size_t lt = t.find('<');
    if (lt == std::string::npos)
        return t;
    const std::string name = rt::trim(t.substr(0, lt));
    if (name.empty())
        return t;
    const bool quoted_already = is_quoted_string(name, cs.code_page);
    const bool plain = quoted_already || is_atom_phrase(name);
    if (has_8bit(name) || longest_word(plain ? name : quoted(name)) > longest_name_word) {
        if (encoded)
            *encoded = true;
        return encoded_words(quoted_already ? unquoted(name, cs.code_page) : name, true, phrase_first_room,
                             cs) +
               " " + t.substr(lt);
    }
    if (plain)
        return t;
    return quoted(name) + " " + t.substr(lt);
}

bool is_multipart(const Mail &m) { return !m.aFiles.empty() || !m.cHTML.value_or("").empty(); }

std::string text_label(bool seven_bit) { return seven_bit ? "7bit" : "quoted-printable"; }

bool body_as_is(const Mail &m) {
    return is_7bit_text(m.cMsg.value_or(""), is_multipart(m) ? delimiter_text() : "");
}

std::string header_head(const Mail &m) {
    return header_head(m, body_as_is(m), message_charset(m, m.nCodePage.value_or(1252)));
}

std::string header_head(const Mail &m, bool body_7bit, const Charset &cs) {
    bool from_encoded = false;
    const std::string from = header_address(m.cFrom, &from_encoded, cs);
    const std::string time = header_text(m.cTime.value_or(""));
    const std::string mailer = m.cMailer.value_or("");
    const rt::Date d = m.dDate.value_or(rt::Date{});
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
    if (m.cMsg && !m.cMsg->empty())
        text_part = "Content-Type: text/plain; charset=" + cs.name + crlf +
                    "Content-Transfer-Encoding: " + text_label(body_7bit) + crlf + crlf;
    if (is_multipart(m)) {
        h += "Content-Type: multipart/mixed; boundary=\"" + QELNEXTPART() + "\"" + crlf;
        h += crlf;
        h += "This is a multi-part message in MIME format.\r\n";
        h += crlf;
        h += delimiter();
    }
    return h + text_part;
}

std::string html_piece(const Mail &m, const Charset &cs) {
    std::string page =
        FORMHTML(m.cHTML.value_or(""), m.cSubject.value_or(""), m.cMailer.value_or(""), cs.name);
    std::string body;
    QpEncoder qp(false, delimiter_text());
    qp.feed(page, body);
    qp.finish(body);
    return crlf + delimiter() + "Content-Type: text/html; charset=" + cs.name + crlf +
           "Content-Transfer-Encoding: quoted-printable\r\n" + crlf + body + crlf;
}

PartKind part_kind(const Mail &m, const std::string &cPath) {
    if (m.lTxtAsAttach)
        return PartKind::base64;
    const std::string ext = rt::upper(kit::CFILEEXT(cPath));
    if (ext == "TXT" || ext == "LOG")
        return PartKind::inline_qp;
    if (ext == "HTM")
        return PartKind::inline_bytes;
    return PartKind::base64;
}

std::string part_header(const std::string &cPath, PartKind kind, const std::string &label, const Charset &cs,
                        bool eight_bit) {
    const std::string type = DOCTYPE(rt::upper(kit::CFILEEXT(cPath)));
    std::string h = crlf + delimiter();
    if (kind == PartKind::base64) {
        const std::string name = QELFILENAME(cPath);
        h += param_line("Content-Type: " + type, "name", name, cs);
        h += "Content-Transfer-Encoding: base64\r\n";
        h += param_line("Content-Disposition: attachment; ", "filename", name, cs);
    } else {
        // ASCII text needs no label: it reads the same in every charset.
        const std::string charset = eight_bit ? "charset=" + cs.name + "; " : "";
        h += param_line("Content-Type: " + type + charset, "name", cPath, cs);
        h +=
            "Content-Transfer-Encoding: " + (kind == PartKind::inline_qp ? "quoted-printable" : label) + crlf;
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
