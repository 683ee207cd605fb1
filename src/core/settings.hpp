// Values chosen when the program is built (CMake cache variables, see cmake/settings.cmake).
#pragma once

namespace settings {
extern const char *const support_addr;        // the support team's mailbox
extern const unsigned close_timeout_ms;       // longest wait for one close request to a busy window
extern const unsigned char scrambler_key[20]; // key of the text scrambler
extern const unsigned smtp_step_timeout_ms;   // longest wait of one SMTP step for the server
extern const char *const smtp_client_name;    // EHLO/HELO name when the caller gives none (or no host
                                              // name, and the connection's address is unknown)
extern const char *const webmail_domains;     // comma-separated; a server holding one needs auth and SSL
extern const char *const address_placeholder; // domain word after an added "@"
extern const char *const client_suffix;       // after the computer's name in the SMTP greeting
extern const unsigned probe_timeout_s;        // longest SMTP dialogue of the address probe
extern const char *const placeholder_sender;  // sender address when a mailer setup names none
} // namespace settings
