#include "smtp/tsmtp_mime.hpp"

#include <algorithm>
#include <cstdio>

#include "kit/sys/files.hpp"
#include "rt/frame.hpp"
#include "rt/number.hpp"
#include "rt/text.hpp"
#include "smtp/tsmtp_codec.hpp"
#include "smtp/tsmtp_dialogue.hpp"

namespace smtp {

namespace {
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

std::string lower(std::string_view s) {
    std::string r(s);
    for (char &c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return r;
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

std::string delimiter() { return "--" + QELNEXTPART() + crlf; }

// A header line that holds encoded words keeps within 76 characters (RFC 2047), any header line
// within 998 (RFC 5322).
constexpr size_t fold_width = 76;
constexpr size_t line_limit = 998;
// The first encoded word of a display name fits on the first line behind the longest header
// name that carries an address.
constexpr size_t phrase_first_room = fold_width - std::string_view("Disposition-Notification-To: ").size();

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

void put_hex(std::string &out, char mark, unsigned char c) {
    out += mark;
    out += mime::k_hex_digits[c >> 4];
    out += mime::k_hex_digits[c & 15];
}

// The charset that the text parts declare: encoded header text says the same.
std::string charset() {
    const std::string c = CHARSETISO8859();
    return c.substr(c.find('=') + 1);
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

// An unstructured header: its text as it stands when it is ASCII, else encoded words.
std::string text_line(const std::string &prefix, std::string_view text) {
    const std::string t = mime::header_text(text);
    if (!has_8bit(t))
        return header_line(prefix + t, false);
    return header_line(prefix + mime::encoded_words(t, false, fold_width - prefix.size()), true);
}

std::string address_line(const std::string &prefix, const std::vector<std::string> &list) {
    bool encoded = false;
    std::vector<std::string> entries;
    for (const auto &e : list)
        entries.push_back(mime::header_address(e, &encoded));
    std::string line = ATOSTR(entries, prefix);
    if (line.empty())
        return line;
    line.resize(line.size() - 2);
    return header_line(line, encoded);
}

// A parameter of a part's header; head is the header up to it, ending "; ". An ASCII value is a
// quoted string; any other goes out in the message's charset, percent-encoded (RFC 2231) on
// lines of its own, continued where a line would pass 76 characters.
std::string param_line(const std::string &head, const std::string &attr, std::string_view value) {
    const std::string v = mime::header_text(value);
    if (!has_8bit(v))
        return head + attr + "=" + quoted(v) + crlf;
    const std::string lead = charset() + "''";
    std::vector<std::string> chunks(1);
    for (unsigned char c : v) {
        std::string one;
        if (is_alnum(c) || one_of(c, "!#$&+-.^_`{|}~")) // the characters a parameter's value keeps
            one = char(c);
        else
            put_hex(one, '%', c);
        // " " attr "*nn*=" [lead] chunk ";"
        const size_t used =
            1 + attr.size() + 5 + (chunks.size() == 1 ? lead.size() : 0) + chunks.back().size() + 1;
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

// The text of a quoted string.
std::string unquoted(std::string_view s) {
    std::string r;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        r += s[i];
    }
    return r;
}

// A name that is a quoted string already: quotes at both ends, none inside but escaped ones.
bool is_quoted_string(std::string_view s) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return false;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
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
                     rt::Site rt_site) {
    RT_FRAME("FORMHTML", cHTML, cTitle, cGenerator);
    if (lower(cHTML).find("<html>") != std::string::npos)
        return cHTML;
    std::string head;
    head += "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n";
    head += std::string(22, ' ') + "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n";
    head += "<html>\r\n<head>\r\n";
    head += "   <title>" + cTitle + "</title>\r\n";
    head += "   <meta http-equiv=\"Content-Type\"\r\n";
    head += "         content=\"text/html; charset=iso-8859-1\">\r\n";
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

// A control byte would end the line early or hide in it; TAB is a blank of the header itself.
std::string header_text(std::string_view s) {
    std::string r = rt::one_line(s);
    for (char &c : r)
        if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127)
            c = ' ';
    return r;
}

std::string encoded_words(std::string_view s, bool phrase, size_t first_room) {
    const std::string head = "=?" + charset() + "?Q?";
    const std::string_view tail = "?=";
    constexpr size_t most = fold_width - 1; // behind the blank of a folded line
    size_t room = first_room < head.size() + tail.size() + 3 ? most : std::min(first_room, most);
    std::string out, word, one;
    for (unsigned char c : s) {
        one.clear();
        // A phrase allows letters, digits and "!*+-/" (RFC 2047, 5(3)); other text any printable
        // character but "=", "?" and "_".
        const bool plain =
            phrase ? is_alnum(c) || one_of(c, "!*+-/") : c > 32 && c < 127 && !one_of(c, "=?_");
        if (c == ' ')
            one += '_';
        else if (plain)
            one += char(c);
        else
            put_hex(one, '=', c);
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

// A reader splits an address list at "," and takes ";", "<", ">", "@", ":" and '"' for syntax:
// a name holding one of them only stays one name inside quotes.
std::string header_address(std::string_view entry, bool *encoded) {
    const std::string t = header_text(entry);
    const size_t lt = t.find('<');
    if (lt == std::string::npos)
        return t;
    const std::string name = rt::trim(t.substr(0, lt));
    if (has_8bit(name)) {
        if (encoded)
            *encoded = true;
        return encoded_words(is_quoted_string(name) ? unquoted(name) : name, true, phrase_first_room) + " " +
               t.substr(lt);
    }
    if (name.empty() || is_quoted_string(name) || name.find_first_of(",;<>@:\"") == std::string::npos)
        return t;
    return quoted(name) + " " + t.substr(lt);
}

bool is_multipart(const Mail &m) { return !m.aFiles.empty() || !m.cHTML.value_or("").empty(); }

std::string text_label(bool seven_bit) { return seven_bit ? "7bit" : "quoted-printable"; }

std::string header_head(const Mail &m) { return header_head(m, is_7bit_text(m.cMsg.value_or(""))); }

std::string header_head(const Mail &m, bool body_7bit) {
    bool from_encoded = false;
    const std::string from = header_address(m.cFrom, &from_encoded);
    const std::string time = header_text(m.cTime.value_or(""));
    const std::string mailer = m.cMailer.value_or("");
    const rt::Date d = m.dDate.value_or(rt::Date{});
    std::string h = header_line("From: " + from, from_encoded);
    if (!m.cReplyTo.empty())
        h += "Reply-To: " + header_text(CLEANEMAIL(m.cReplyTo)) + crlf;
    h += address_line("To: ", m.aTo);
    h += address_line("CC: ", m.aCC);
    h += text_line("Subject: ", m.cSubject.value_or(""));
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
    h += text_line("X-MSMail-Priority: ", m.cPriority.value_or(""));
    h += text_line("X-MimeOLE: Produced By ", mailer);
    h += "X-Priority: " + std::to_string(m.nPriority) + crlf;
    h += text_line("X-Mailer: ", mailer);

    std::string text_part;
    if (m.cMsg && !m.cMsg->empty())
        text_part = "Content-Type: text/plain; " + CHARSETISO8859() + crlf +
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

std::string html_piece(const Mail &m) {
    std::string page = FORMHTML(m.cHTML.value_or(""), m.cSubject.value_or(""), m.cMailer.value_or(""));
    std::string body;
    QpEncoder qp;
    qp.feed(page, body);
    qp.finish(body);
    return crlf + delimiter() + "Content-Type: text/html; " + CHARSETISO8859() + crlf +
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

std::string part_header(const std::string &cPath, PartKind kind, const std::string &label) {
    const std::string type = DOCTYPE(rt::upper(kit::CFILEEXT(cPath)));
    std::string h = crlf + delimiter();
    if (kind == PartKind::base64) {
        const std::string name = QELFILENAME(cPath);
        h += param_line("Content-Type: " + type, "name", name);
        h += "Content-Transfer-Encoding: base64\r\n";
        h += param_line("Content-Disposition: attachment; ", "filename", name);
    } else {
        h += param_line("Content-Type: " + type, "name", cPath);
        h +=
            "Content-Transfer-Encoding: " + (kind == PartKind::inline_qp ? "quoted-printable" : label) + crlf;
        h += param_line("Content-Disposition: inline; ", "filename", kit::CFILENOPATH(cPath));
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
