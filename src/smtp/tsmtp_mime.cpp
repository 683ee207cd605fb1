#include "smtp/tsmtp_mime.hpp"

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
        {"audio/mid", false, {"RMI", "MID", "WAV", "CDA", "MIDI", "MP2", "MP3", "WMA", "MJF", "MP1",
                              "VOC", "IT", "XM", "S3M", "STM", "MOD", "ULT", "MTM", "HMI", "XMI",
                              "CMF", "MUS", "MIZ", "HMZ", "MSS", "GMD", "MIDS", "HMP"}},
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

std::string header_text(std::string_view s) { return rt::one_line(s); }

// A reader splits an address list at "," and takes ";", "<", ">", "@", ":" and '"' for syntax:
// a name holding one of them only stays one name inside quotes.
std::string header_address(std::string_view entry) {
    const std::string t = header_text(entry);
    const size_t lt = t.find('<');
    if (lt == std::string::npos)
        return t;
    const std::string name = rt::trim(t.substr(0, lt));
    if (name.empty() || is_quoted_string(name) || name.find_first_of(",;<>@:\"") == std::string::npos)
        return t;
    return quoted(name) + " " + t.substr(lt);
}

bool is_multipart(const Mail &m) { return !m.aFiles.empty() || !m.cHTML.value_or("").empty(); }

std::string header_head(const Mail &m) {
    const std::string from = header_address(m.cFrom);
    const std::string time = header_text(m.cTime.value_or(""));
    const std::string mailer = header_text(m.cMailer.value_or(""));
    const rt::Date d = m.dDate.value_or(rt::Date{});
    auto one_line = [](const std::vector<std::string> &list) {
        std::vector<std::string> r;
        for (const auto &e : list)
            r.push_back(header_address(e));
        return r;
    };
    std::string h = "From: " + from + crlf;
    if (!m.cReplyTo.empty())
        h += "Reply-To: " + header_text(CLEANEMAIL(m.cReplyTo)) + crlf;
    h += ATOSTR(one_line(m.aTo), "To: ");
    h += ATOSTR(one_line(m.aCC), "CC: ");
    h += "Subject: " + header_text(m.cSubject.value_or("")) + crlf;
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
        h += "Disposition-Notification-To: " + from + crlf;
    h += "X-MSMail-Priority: " + header_text(m.cPriority.value_or("")) + crlf;
    h += "X-MimeOLE: Produced By " + mailer + crlf;
    h += "X-Priority: " + std::to_string(m.nPriority) + crlf;
    h += "X-Mailer: " + mailer + crlf;

    std::string text_part;
    if (m.cMsg && !m.cMsg->empty())
        text_part = "Content-Type: text/plain; " + CHARSETISO8859() + crlf + "Content-Transfer-Encoding: 7bit\r\n" +
                    crlf;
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

std::string bytes_label(bool eight_bit) { return eight_bit ? "8bit" : "7bit"; }

std::string part_header(const std::string &cPath, PartKind kind, const std::string &label) {
    const std::string type = DOCTYPE(rt::upper(kit::CFILEEXT(cPath)));
    std::string h = crlf + delimiter();
    if (kind == PartKind::base64) {
        const std::string name = quoted(QELFILENAME(cPath));
        h += "Content-Type: " + type + "name=" + name + crlf;
        h += "Content-Transfer-Encoding: base64\r\n";
        h += "Content-Disposition: attachment; filename=" + name + crlf;
    } else {
        h += "Content-Type: " + type + "name=" + quoted(cPath) + crlf;
        h += "Content-Transfer-Encoding: " + (kind == PartKind::inline_qp ? "quoted-printable" : label) + crlf;
        h += "Content-Disposition: inline; filename=" + quoted(kit::CFILENOPATH(cPath)) + crlf;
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
