// The SMTP road of the mail front end: the program's own SMTP client, or CDO when the setup's
// SSL flag is on.
#pragma once
#include <string>
#include <vector>

#include "mail/fwmail_setup.hpp"

#include "rt/frame.hpp"

namespace kit {
class TDialog;
}

// fwmail_smtpsend.cpp: the SMTP client's road and the compose window's part in it.
namespace fwmail {
// The compose window's message bar is its control with this id: the SMTP road shows its
// progress there.
inline constexpr int compose_msgbar_id = 900;
// Ends the SMTP dialogues that report to the window oWnd, which is closing: their sockets
// close and nothing they would still report reaches the window.
void abandon_dialogues(kit::TDialog *oWnd);
// How many messages are under way: handed to the SMTP client, their end not yet reported.
size_t dialogues_under_way();
} // namespace fwmail

// Sends one message on the SMTP road: through the program's SMTP client, which returns at once
// and goes on from the message loop (the main window must exist), or through CDO when the SSL
// flag is on. The outcome shows only through the compose window oWnd (aSmtp.show true).
// aTo: address items, copies and blind copies marked right after the "<". False when the message
// was not handed over: no recipient, a server that does not resolve, or CDO's refusal.
bool QELSMTPSEND(kit::TDialog *oWnd, const std::string &cMailer, const fwmail::SmtpSetup &aSmtp,
                 std::vector<std::string> aTo, const std::string &cBody, const std::string &cSubject,
                 const std::vector<std::string> &aFiles, bool lLogFile, RT_SITE);
// The compose window busy (wait cursor, controls off) while a message goes.
void QELSMTPSTART(kit::TDialog *oWnd, RT_SITE);
// The outcome: success closes the window, a failure shows cErr and gives the window back.
void QELSMTPEND(bool lOk, const std::string &cMailer, kit::TDialog *oWnd, const std::string &cErr = "",
                RT_SITE);

// fwmail_cdo.cpp: the attachments' paths and the CDO road.

// The paths of the attachment rows {path, name shown} whose path is not blank, in row order.
std::vector<std::string> SMTPATTACH(const std::vector<std::vector<std::string>> &aFiles, RT_SITE);
// Sends through the system's CDO objects; "" when CDO took the message, else the failure's
// description. cMailer is not used.
std::string CDOSENDMAIL(const std::string &cMailer, const fwmail::SmtpSetup &aSmtp,
                        const std::vector<std::string> &aTo, const std::string &cSubject,
                        const std::string &cBody, const std::vector<std::string> &aFiles, RT_SITE);
