// The SMTP road of the mail front end: the program's own SMTP client, or CDO when the setup's
// SSL flag is on.
#pragma once
#include <source_location>
#include <string>
#include <vector>

#include "mail/fwmail_setup.hpp"

// The paths of the attachment rows {path, name shown} whose path is not blank, in row order.
std::vector<std::string> SMTPATTACH(const std::vector<std::vector<std::string>> &aFiles,
                                    std::source_location at = std::source_location::current());
// Sends through the system's CDO objects; "" when CDO took the message, else the failure's
// description. cMailer is not used.
std::string CDOSENDMAIL(const std::string &cMailer, const fwmail::SmtpSetup &aSmtp, const std::vector<std::string> &aTo,
                        const std::string &cSubject, const std::string &cBody, const std::vector<std::string> &aFiles,
                        std::source_location at = std::source_location::current());
