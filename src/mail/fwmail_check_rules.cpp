/*
 * Holds the rules behind the address checks as plain text functions: repairing a typed address,
 * validating a host name, taking the domain, reading the mail exchanger from the lookup tool's
 * output and building the lookup batch line. None of them shows anything; repair_address only
 * reports through its fixed flag whether an alert is due.
 */
#include <algorithm>

#include "core/fwmsg.hpp"
#include "mail/fwmail_check.hpp"
#include "rt/text.hpp"

namespace fwmail {

RepairedAddress repair_address(std::string_view cAddress, std::string_view placeholder_word) {
    RepairedAddress r;
    // A blank address comes back unchanged and not flagged.
    if (rt::is_blank(cAddress)) {
        r.text = std::string(cAddress);
        return r;
    }
    std::string &s = r.text;
    for (char c : cAddress)
        if (c != ' ')
            s += c;
    // With two or more "@" the text, spaces removed, is flagged and returned without further
    // repair.
    if (std::count(s.begin(), s.end(), '@') > 1) {
        r.fixed = true;
        return r;
    }
    if (s.find('@') == std::string::npos) {
        s += "@";
        s += placeholder_word;
        r.fixed = true;
    }
    size_t at = s.find('@');
    // For example, 70 characters before "@" are cut to their first 64; at then points at the "@"
    // again.
    if (at > local_part_max) {
        s = s.substr(0, local_part_max) + s.substr(at);
        at = local_part_max;
        r.fixed = true;
    }
    if (s.find('.') == std::string::npos) {
        s += ".com";
        r.fixed = true;
    }
    // A last dot that comes before the "@", as in "a.b@host", flags the address without changing
    // it.
    if (s.rfind('.') < at)
        r.fixed = true;
    if (s.size() > address_max) {
        s.resize(address_max);
        r.fixed = true;
    }
    return r;
}

std::string repair_alert_text(const std::string &address) {
    return LOADMESS(8) + " - " + LOADMESS(100) + " " + LOADMESS(141) + ": " + address;
}

bool is_host_name(std::string_view s) {
    if (s.empty() || s.size() > 253)
        return false;
    size_t start = 0;
    while (true) {
        size_t dot = s.find('.', start);
        std::string_view label =
            s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // The empty-label test catches a leading, trailing or doubled dot.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
            if (!ok)
                return false;
        }
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

std::string mail_domain(std::string_view cAddress) {
    size_t at = cAddress.find('@');
    return std::string(at == std::string_view::npos ? cAddress : cAddress.substr(at + 1));
}

bool find_mail_exchanger(std::string_view output, std::string &host) {
    size_t p = output.find("mail exchanger");
    if (p == std::string_view::npos)
        return false;
    std::string_view rest = output.substr(p);
    // Only the first CR after the phrase ends the line, and the line's last blank-separated word
    // is the host. For example, "mail exchanger = mx.example.com\r" gives "mx.example.com".
    size_t cr = rest.find('\r');
    if (cr == std::string_view::npos) {
        host.clear();
        return true;
    }
    std::string line = rt::rtrim(rest.substr(0, cr));
    size_t blank = line.rfind(' ');
    std::string last = blank == std::string::npos ? line : line.substr(blank + 1);
    size_t first = last.find_first_not_of(' ');
    host = first == std::string::npos ? "" : last.substr(first);
    return true;
}

namespace {
// Inside a batch file "%" starts a variable even within quotes; doubled it stands for itself.
std::string batch_literal(const std::string &s) {
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}
} // namespace

std::string lookup_command(const std::string &tool, const std::string &domain,
                           const std::string &output_file) {
    // Built by appending: for "text" + std::string&&, GCC 12's 32-bit build warns of a 2 GB
    // overlapping copy (a false -Wrestrict alarm).
    std::string line = "\"";
    // The tool and output paths are quoted and have their "%" doubled; the domain goes in as it
    // is, relying on it already being a host name.
    line.append(batch_literal(tool)).append("\" -timeout=2 -type=mx ").append(domain).append(" > \"");
    return line.append(batch_literal(output_file)).append("\"\r\n");
}

} // namespace fwmail
