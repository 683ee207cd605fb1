// The SMTP road's side of the mail front end.
#pragma once
#include <functional>
#include <string>

#include "mail/fwmail_addr.hpp"
#include "mail/fwmail_format.hpp"

namespace fwmail {

// Takes a message that the setup string sends through an SMTP server (aSmtp.server not blank):
// the lists prepared for editing, the compose window or the sender. True when the compose window
// was shown (the user decided there) or the message was handed over.
bool smtp_road(const std::string &cSubject, const std::string &cBody, MailRows &aTo, MailRows &aFiles,
               SmtpSetup &aSmtp, const std::string &cMailer, const std::function<bool()> &bValid,
               bool lLogFile);

} // namespace fwmail
