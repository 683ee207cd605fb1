// The mailer setup string of the SMTP road, written and read: "SMTP|sender|server|port|auth|
// user|password|ssl", the password scrambled and percent-encoded. The string as a whole is a
// secret: it holds the password.
#pragma once
#include <string>
#include <vector>

#include "mail/fwmail_format.hpp"

namespace fwmail {

// The trimmed password scrambled with its check text, every byte then percent-encoded; "" for a
// blank password.
std::string encode_password(const std::string &clear);
// The password field as the setup string holds it: "%" first and fourth means encoded.
std::string decode_password(const std::string &field);
// The SMTP setup string of s (s.show is not part of it).
std::string compose_smtp_setup(const SmtpSetup &s);
// Fields of cSmtp at "|" (eight at least); a blank sender becomes cMailer and the placeholder
// in angle brackets; an encoded password is decoded with its check ("" when it fails).
SmtpSetup parse_smtp_setup(const std::string &cSmtp, bool lShowDlg, const std::string &cMailer,
                           const std::string &placeholder);
// The fields of a setup string at "|", eight at least.
std::vector<std::string> setup_fields(const std::string &cSmtp);
// The port of a port field, for every reader: its leading number; 0, no number, or a value
// outside 1-65535 gives 25.
int port_of(const std::string &field);
// A flag field: ".T." when trimmed and upper-cased.
bool flag_of(const std::string &field);

// The settings dialog's edit buffer of a setup string (any text): server and password with 50
// blanks for typing, the user name at 254 characters; the sender is not part of it.
SmtpSetup settings_buffer(const std::string &cSmtp);
// The sender name the settings dialog offers when none is stored: the title up to its last blank.
std::string default_sender_name(const std::string &title);
// Whether a server text names a web-mail provider of the list (comma-separated), ignoring case.
bool is_webmail_server(const std::string &server, const std::string &domains);
// What a setup string cannot carry in a field: "|", CR and LF.
bool fits_setup_field(const std::string &s);
// A port field's text is a port: a number from 1 to 65535 that port_of reads as it stands, with
// blanks and TABs before it and blanks after it allowed.
bool is_valid_port(const std::string &s);

} // namespace fwmail
