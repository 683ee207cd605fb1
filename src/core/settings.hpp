// Values chosen when the program is built (CMake cache variables, see cmake/settings.cmake).
#pragma once

namespace settings {
extern const char *const support_addr;        // the support team's mailbox
extern const unsigned close_timeout_ms;       // longest wait for one close request to a busy window
extern const unsigned char scrambler_key[20]; // key of the text scrambler
extern const unsigned smtp_step_timeout_ms;   // longest wait of one SMTP step for the server
extern const char *const smtp_client_name;    // EHLO/HELO name when the caller gives none
} // namespace settings
