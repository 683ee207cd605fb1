#include "smtp/tsmtp_dialogue.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace smtp {

const char *state_name(int nStatus) {
    static const char *const names[] = {"ST_INIT",  "ST_CONNECTED", "ST_RESET", "ST_MAILFROM", "ST_RCPTTO",
                                        "ST_DATA",  "ST_SENT",      "ST_QUIT",  "ST_DONE",     "ST_ERROR",
                                        "ST_AUTH0", "ST_AUTH",      "ST_USER",  "ST_PASS"};
    return nStatus >= 0 && nStatus <= 13 ? names[nStatus] : "";
}

static bool digits3(std::string_view s) {
    return s.size() >= 3 && std::isdigit((unsigned char)s[0]) && std::isdigit((unsigned char)s[1]) &&
           std::isdigit((unsigned char)s[2]);
}

// The reply code as a whole number; 0 when it is not three digits.
static int code_number(std::string_view code) {
    return digits3(code) ? (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0') : 0;
}

bool is_last_reply_line(std::string_view line) {
    if (line.size() == 3)
        return digits3(line);
    return line.size() > 3 && line[3] == ' ';
}

// Each byte is read once: the kept piece of a line holds no line end, and a call that completes
// a reply stops at that reply's last line end and leaves the rest unread. So each reply is taken
// alone however the reads cut the bytes, and only its own bytes count against its bound.
Assembled assemble_reply(std::string &cReceived, std::vector<std::string> &acReply, ReplyProgress &progress,
                         std::string_view data) {
    cReceived.append(data);
    size_t start = 0, from = progress.scanned;
    if (progress.after_cr && !cReceived.empty()) {
        progress.after_cr = false;
        if (cReceived[0] == '\n')
            start = from = 1;
    }
    for (;;) {
        size_t eol = cReceived.find_first_of("\r\n", from);
        if (eol == std::string::npos)
            break;
        progress.bytes += eol + 1 - from;
        if (eol - start > k_reply_line_max || progress.bytes > k_reply_max)
            return Assembled::too_long;
        const bool line = eol > start;
        if (line)
            acReply.emplace_back(cReceived, start, eol - start);
        start = from = eol + 1;
        if (line && is_last_reply_line(acReply.back())) {
            progress = {};
            if (cReceived[eol] == '\r') {
                if (start == cReceived.size())
                    progress.after_cr = true;
                else if (cReceived[start] == '\n')
                    ++start;
            }
            cReceived.erase(0, start);
            return Assembled::complete;
        }
    }
    progress.bytes += cReceived.size() - from;
    cReceived.erase(0, start);
    progress.scanned = cReceived.size();
    if (cReceived.size() > k_reply_line_max || progress.bytes > k_reply_max)
        return Assembled::too_long;
    return Assembled::partial;
}

std::string reply_code(const std::vector<std::string> &acReply) {
    return acReply.empty() ? std::string() : acReply.back().substr(0, 3);
}

std::string CLEANEMAIL(const std::string &cAddress, rt::Site rt_site) {
    RT_FRAME("CLEANEMAIL", cAddress);
    const std::string_view a = cAddress;
    size_t lt = a.find('<');
    if (lt == std::string_view::npos)
        return rt::trim(a);
    size_t gt = a.find('>');
    if (gt == std::string_view::npos)
        return rt::trim(a.substr(lt + 1));
    if (gt < lt)
        return "";
    return rt::trim(a.substr(lt + 1, gt - lt - 1));
}

bool has_control(std::string_view s) {
    for (unsigned char c : s)
        if (c < 32 || c == 127)
            return true;
    return false;
}

bool address_refused(std::string_view a) {
    const char *ends = " \t\r\n";
    size_t b = a.find_first_not_of(ends);
    if (b == std::string_view::npos)
        return false;
    size_t e = a.find_last_not_of(ends);
    // The bare address keeps what CLEANEMAIL leaves at its end: a CR LF there would reach the
    // command as well.
    return has_control(a.substr(b, e - b + 1)) || has_control(CLEANEMAIL(std::string(a)));
}

std::string clean_client(std::string_view cClient) {
    std::string out;
    for (unsigned char c : cClient)
        if (c >= 32 && c != 127)
            out += char(c);
    return out;
}

bool dotted_ipv4_value(std::string_view s, std::uint32_t &value) {
    std::uint32_t v = 0;
    int parts = 0;
    size_t i = 0;
    while (true) {
        size_t j = i;
        unsigned n = 0;
        while (j < s.size() && std::isdigit((unsigned char)s[j]) && j - i < 3)
            n = n * 10 + unsigned(s[j++] - '0');
        if (j == i || n > 255 || (j < s.size() && std::isdigit((unsigned char)s[j])))
            return false;
        v = v << 8 | n;
        ++parts;
        if (j == s.size()) {
            if (parts != 4)
                return false;
            value = v;
            return true;
        }
        if (s[j] != '.' || parts == 4)
            return false;
        i = j + 1;
    }
}

bool is_dotted_ipv4(std::string_view s) {
    std::uint32_t v;
    return dotted_ipv4_value(s, v);
}

static bool letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_greeting_name(std::string_view n) {
    if (n.size() >= 2 && n.front() == '[' && n.back() == ']') {
        const std::string_view lit = n.substr(1, n.size() - 2);
        if (is_dotted_ipv4(lit))
            return true;
        // The tag is matched without regard to case, as every literal text of the grammar.
        if (lit.size() < 5 || rt::upper(lit.substr(0, 5)) != "IPV6:")
            return false;
        const std::string_view a = lit.substr(5);
        return a.find_first_not_of("0123456789abcdefABCDEF:.") == std::string_view::npos &&
               std::count(a.begin(), a.end(), ':') >= 2;
    }
    if (n.empty() || n.size() > 255)
        return false;
    size_t label = 0;
    for (size_t i = 0; i <= n.size(); ++i) {
        if (i == n.size() || n[i] == '.') {
            if (label == 0 || n[i - 1] == '-')
                return false;
            label = 0;
        } else if ((n[i] == '-' && label == 0) || (n[i] != '-' && !letter_or_digit(n[i])) || ++label > 63) {
            return false;
        }
    }
    return true;
}

// A name outside the grammar (a byte above 127, an underscore, a blank) would make a checking
// server refuse the greeting: the address literal of the connection's own end stands in for it,
// as a client without a usable name sends.
std::string greeting_name(std::string_view cClient, std::string_view local_ip, std::string_view placeholder) {
    if (is_greeting_name(cClient))
        return std::string(cClient);
    if (!is_dotted_ipv4(local_ip) || local_ip == "0.0.0.0")
        return std::string(placeholder);
    std::string literal(1, '[');
    literal.append(local_ip).push_back(']');
    return literal;
}

namespace {

bool any_line_begins(const std::vector<std::string> &reply, std::string_view code) {
    for (const auto &l : reply)
        if (rt::begins_with(l, code))
            return true;
    return false;
}

Command cmd(std::string line, int log_state, std::string log = {}) {
    Command c;
    c.line = std::move(line);
    c.log_state = log_state;
    c.log = log.empty() ? "--> " + c.line + " 'CRLF'" : std::move(log);
    return c;
}

std::string client(const Dialogue &d) { return d.cClient ? d.cClient->value_or("") : std::string(); }

std::string mail_from(const Dialogue &d) {
    return "MAIL FROM:<" + CLEANEMAIL(d.cFrom ? *d.cFrom : std::string()) + ">";
}

// The RCPT for the next recipient, or DATA / QUIT when none is left.
Command next_recipient(Dialogue &d) {
    int log_state = d.nStatus;
    auto take = [&](const std::vector<std::string> *list, int &n, std::string &out) {
        if (n < 1) // before the first: the list starts from its first entry
            n = 1;
        if (!list || size_t(n) > list->size())
            return false;
        out = "RCPT TO:<" + CLEANEMAIL((*list)[size_t(n - 1)]) + ">";
        ++n;
        return true;
    };
    std::string rcpt;
    if (take(d.aTo, d.nTo, rcpt) || take(d.aCC, d.nCC, rcpt) || take(d.aBCC, d.nBCC, rcpt)) {
        d.nStatus = ST_RCPTTO;
        return cmd(rcpt, log_state);
    }
    if (d.lTest) {
        d.nStatus = ST_QUIT;
        return cmd("QUIT", ST_QUIT, "--> QUIT 'CRLF' (test only)");
    }
    d.nStatus = ST_DATA;
    return cmd("DATA", ST_DATA);
}

// 221, 500, 502 and 550 to QUIT count as success alike.
bool quit_taken(std::string_view code) {
    return code == "221" || code == "500" || code == "502" || code == "550";
}

} // namespace

// One step per complete reply. Where the table of states has no move for a reply, the
// dialogue fails: it never waits for something the server will not send.
Step decide(Dialogue &d, const std::vector<std::string> &acReply) {
    Step s;
    const std::string code = reply_code(acReply);
    auto fail = [&] {
        s.outcome = Step::fail;
        return s;
    };
    switch (d.phase) {
    case Phase::talking:
    case Phase::sending: // a reply while the message goes out is read as the DATA step's
        break;
    case Phase::quitting_after_success:
        if (!quit_taken(code)) {
            s.note = "--- The reply to QUIT was not one of success:";
            for (const auto &l : acReply)
                s.note += " " + l;
            s.note += " ---";
        }
        d.nStatus = ST_DONE;
        d.phase = Phase::finished;
        s.outcome = Step::done;
        return s;
    case Phase::quitting_after_failure: // any answer ends the wait, unread
    case Phase::finished:               // late data is dropped
        return s;
    }
    if (any_line_begins(acReply, "221"))
        d.bye_heard = true;
    switch (d.nStatus) {
    case ST_INIT: {
        if (code != "220")
            return fail();
        bool esmtp = false;
        for (const auto &l : acReply)
            esmtp = esmtp || l.find("ESMTP") != std::string::npos;
        const std::string hello = (esmtp ? "EHLO " : "HELO ") + client(d);
        s.send.push_back(cmd(hello, ST_INIT));
        s.connected = true;
        if (!d.lDoAuth)
            d.nStatus = ST_CONNECTED;
        else if (d.have_credentials && !d.lAuth)
            d.nStatus = ST_AUTH0; // AUTH LOGIN waits for the reply to the greeting's answer
        return s;
    }
    case ST_AUTH0:
        if (code != "250")
            return fail();
        s.send.push_back(cmd("AUTH LOGIN", ST_INIT));
        d.nStatus = ST_AUTH;
        return s;
    case ST_AUTH:
    case ST_USER: {
        if (code != "334")
            return fail();
        Command c;
        c.kind = d.nStatus == ST_AUTH ? Command::user : Command::password;
        c.log_state = d.nStatus;
        c.log = d.nStatus == ST_AUTH ? "--> 'Username' 'CRLF'" : "--> 'Password' 'CRLF'";
        s.send.push_back(c);
        d.nStatus = d.nStatus == ST_AUTH ? ST_USER : ST_PASS;
        return s;
    }
    case ST_PASS:
        if (code != "235")
            return fail();
        s.authenticated = true;
        d.lAuth = true;
        d.nStatus = ST_CONNECTED;
        s.send.push_back(cmd("RSET", ST_CONNECTED));
        return s;
    case ST_CONNECTED:
    case ST_RESET:
        if (code == "250") {
            s.send.push_back(cmd(mail_from(d), d.nStatus));
            d.nTo = d.nCC = d.nBCC = 1;
            d.nStatus = ST_MAILFROM;
            return s;
        }
        if (d.nStatus == ST_CONNECTED && code_number(code) > 400) {
            s.send.push_back(cmd("EHLO " + client(d), ST_RESET));
            d.nStatus = ST_RESET;
            return s;
        }
        return fail();
    case ST_MAILFROM:
    case ST_RCPTTO:
        if (code != "250" && code != "251")
            return fail();
        s.send.push_back(next_recipient(d));
        return s;
    case ST_DATA:
        if (code != "354")
            return fail();
        d.phase = Phase::sending;
        s.outcome = Step::content;
        return s;
    case ST_SENT:
        if (code != "250" && !any_line_begins(acReply, "250"))
            return fail();
        s.send.push_back(cmd("QUIT", ST_QUIT));
        d.nStatus = ST_QUIT;
        d.phase = Phase::quitting_after_success;
        return s;
    case ST_QUIT: // test mode's QUIT: no message has gone, so its reply decides
        if (!quit_taken(code))
            return fail();
        d.nStatus = ST_DONE;
        d.phase = Phase::finished;
        s.outcome = Step::done;
        return s;
    default: // ST_DONE, ST_ERROR: late data is dropped
        return s;
    }
}

} // namespace smtp
