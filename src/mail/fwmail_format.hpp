// The mail side's decisions and texts, over values only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mail/fwmail_addr.hpp"
#include "rt/value.hpp"

namespace fwmail {

enum class Road { outlook, mapi, smtp };
// By the setup string's head: "MAPI" (any case) Simple MAPI, "SMTP" the SMTP road, else Outlook.
Road road_of(const std::string &cSmtp);

// The mailer setup of an SMTP setup string, as the SMTP road reads it.
struct SmtpSetup {
    bool show = false;
    std::string sender;
    std::string server;
    int port = 25;
    bool auth = false;
    std::string user;
    std::string password; // in clear: a secret
    bool ssl = false;
};
// The setup as the call chain shows it: an array of its eight values, the password masked.
rt::Value to_value(const SmtpSetup &s);

// The text of an error log's "Size: " value without its commas, "" when there is none.
std::string logged_size(const std::string &log);
// True when the log is to be offered: its size reads as 0 (missing, unreadable) or equals the
// running program file's size.
bool log_offered(const std::string &log, unsigned long long program_size);
// What tells one error log from another: its size and its time of last writing.
std::string log_stamp(unsigned long long size, unsigned long long write_time);
// The error report's body before its PC information block.
std::string error_report_intro();
// The support request's body.
std::string support_body(const std::string &cText);
// The status line of a support request: "Running", or the first line of cText.
std::string support_status(const std::string &cText);
// The version stop's text, with message 9 and message 85.
std::string version_stop_text(const std::string &error, const std::string &contact);

// What the PC information block shows, fetched at each call.
struct PcFacts {
    std::string program, arg1, release, pc, ip, nics, ticket, local_path, tovix_path, windows_path,
        windows_ver;
};
std::string compose_pcinfo(const PcFacts &f, const std::string &cLine);
// "Windows vers.:" value: the version text and the WTS, 64-bit and XP-mode notes.
std::string windows_line(const std::string &ver, bool wts, bool remote, bool wow64, bool xpmode);

// The ticket of a volume serial read as a signed number.
std::string ticket_of(std::int32_t serial);
// The root QELSERIAL asks for when none is given: the system folder's drive and "\".
std::string serial_root_of(const std::string &sysdir);

} // namespace fwmail
