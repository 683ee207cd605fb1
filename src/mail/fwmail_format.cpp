/*
 * Decides and words what the mail side sends and reports, from plain values only: no file, window
 * or network is touched here. The road is picked from the setup string's first four letters. An
 * error log's "Size: " value is compared with the program file's size to decide whether the log is
 * offered. The report's intro, the support body and the PC information block are built as CRLF
 * texts that the callers join into mail bodies. The volume serial's ticket and the default root
 * for reading that serial are derived here.
 */
#include "mail/fwmail_format.hpp"

#include "rt/memoline.hpp"
#include "rt/number.hpp"
#include "rt/text.hpp"
#include "rt/value.hpp"

namespace fwmail {

// The eight values follow the struct's field order. The password's place holds a masked value, so
// the secret never enters the array the call chain shows.
rt::Value to_value(const SmtpSetup &s) {
    return rt::Value(std::vector<rt::Value>{s.show, s.sender, s.server, s.port, s.auth, s.user,
                                            rt::Value::masked('C'), s.ssl});
}

Road road_of(const std::string &cSmtp) {
    // substr is safe on strings shorter than four characters; an empty or short string matches
    // neither head and goes to Outlook.
    std::string head = rt::upper(cSmtp.substr(0, 4));
    if (head == "MAPI")
        return Road::mapi;
    if (head == "SMTP")
        return Road::smtp;
    return Road::outlook;
}

std::string log_stamp(unsigned long long size, unsigned long long write_time) {
    return "Size " + std::to_string(size) + " Time " + std::to_string(write_time);
}

std::string logged_size(const std::string &log) {
    size_t at = log.find("Size: ");
    if (at == std::string::npos)
        return "";
    // The value starts after the six characters of "Size: ", then leading blanks and line breaks
    // are skipped.
    std::string rest = log.substr(at + 6);
    size_t start = rest.find_first_not_of(" \t\r\n");
    rest = start == std::string::npos ? "" : rest.substr(start);
    size_t blank = rest.find(' ');
    // The value runs up to the next blank; when no blank follows it, the result is "". Example:
    // "Size: 1,234,567 bytes" gives "1,234,567", then "1234567" once the commas go.
    rest = blank == std::string::npos ? "" : rest.substr(0, blank);
    std::erase(rest, ',');
    return rest;
}

bool log_offered(const std::string &log, unsigned long long program_size) {
    std::string size = logged_size(log);
    // A size that val reads as 0 offers the log whatever the program's size is; otherwise the two
    // sizes are compared as numbers through val_compare.
    return rt::val(size) == 0 || rt::val_compare(size, std::to_string(program_size)) == 0;
}

std::string error_report_intro() {
    return "During last execution TOVIX was terminated abnormally.\r\n"
           "An error report has been automatically generated and now can be sent to the Support Team\r\n"
           "so that it can be aware of the error and solve it.\r\n"
           "\r\n"
           "So, please send this e-mail, otherwise simply close this window.\r\n"
           "\r\n";
}

std::string support_status(const std::string &cText) {
    if (rt::is_blank(cText))
        return "Running";
    // Only the first line of the memo, at a width of 254, is kept and trimmed.
    return rt::trim(rt::MEMOLINE(cText, 254, 1, true));
}

std::string support_body(const std::string &cText) {
    // The caller's text, when not blank, comes first and is set off by a blank line.
    std::string body = rt::is_blank(cText) ? "" : cText + "\r\n\r\n";
    return body +
           "Some attachments have been automatically added to this message to allow the Support Team to "
           "verify your configuration.\r\n"
           "\r\n"
           "If you are contacting us for a technical problem, please do not delete them.\r\n"
           "\r\n"
           "*** PLEASE INSERT YOUR COMMENTS HERE ***\r\n"
           "\r\n";
}

std::string version_stop_text(const std::string &error, const std::string &contact) {
    return error + " 3800." + "11.0" + "\r\n\r\n" + contact;
}

std::string windows_line(const std::string &ver, bool wts, bool remote, bool wow64, bool xpmode) {
    std::string s = ver;
    // remote only matters under WTS. Example: ("Windows 10", true, false, true, false) gives
    // "Windows 10 WTS Server - 64 bit".
    if (wts)
        s += remote ? " WTS Client" : " WTS Server";
    if (wow64)
        s += " - 64 bit";
    if (xpmode)
        s += " (XP Mode)";
    return s;
}

// cLine goes in verbatim as the third line. Each line ends in CRLF, and one more CRLF closes the
// block.
std::string compose_pcinfo(const PcFacts &f, const std::string &cLine) {
    const std::string lines[] = {
        "Program      : " + f.program + " " + f.arg1,
        "Release      : " + f.release,
        cLine,
        "PC           : " + f.pc,
        "IP           : " + f.ip,
        "NICs         : " + f.nics,
        "Ticket       : " + f.ticket,
        "Local Path   : " + f.local_path,
        "Tovix Path   : " + f.tovix_path,
        "Windows Path : " + f.windows_path,
        "Windows vers.: " + f.windows_ver,
    };
    std::string s;
    for (const std::string &l : lines)
        s += l + "\r\n";
    return s + "\r\n";
}

std::string ticket_of(std::int32_t serial) {
    // 2147483647, not 2^32: the upper half of the serials maps onto -1 .. 2147483646.
    std::int64_t n = serial;
    // Example: a serial of -5 gives 2147483642.
    if (n < 0)
        n += 2147483647;
    return std::to_string(n);
}

std::string serial_root_of(const std::string &sysdir) {
    // "c:\Windows" gives "C:\"; a path without a drive letter gives "\".
    if (sysdir.size() >= 2 && sysdir[1] == ':')
        return rt::upper(sysdir.substr(0, 2)) + "\\";
    return "\\";
}

} // namespace fwmail
