// The mailer setup string's writer, the "SMTP settings" dialog that edits it, and the mailer
// choice that opens the dialog.
#pragma once
#include <string>

#include "mail/fwmail_addr.hpp"
#include "mail/fwmail_format.hpp"

#include "rt/frame.hpp"

// The SMTP setup string of aSmtp; a non-empty aSender first becomes aSmtp's sender text (and
// rows without a name get their address as name).
std::string ASMTPTOCSMTP(fwmail::SmtpSetup &aSmtp, MailRows *aSender = nullptr, RT_SITE);
// Edits cSmtp (any text) in the modal "SMTP settings" dialog: the new setup string after OK,
// cSmtp itself after Cancel. lLogFile goes with the Test button's message.
std::string SMTPSETTINGS(const std::string &cSmtp, bool lLogFile = false, RT_SITE);
// Opens the dialog for mailer choice 3 (SMTP) when the choice was just clicked (lFromClick) or
// lForce, and the setup string is unset or lForce; a setup string still unset after it makes the
// choice 1.
void MAILERSETTINGS(std::string &cSmtp, int &nOption, bool lForce, bool lLogFile, bool lFromClick, RT_SITE);
