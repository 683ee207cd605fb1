// fwmail: the mail front end, the support request with its PC information block, and the
// error report at start.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "mail/fwmail_addr.hpp"

#include "rt/frame.hpp"

// fwmail_send.cpp: the mail front end.
// Hands one message to a mailer chosen by cSmtp: "" (or any other text) Outlook automation with
// Simple MAPI as the fallback, "MAPI..." Simple MAPI, "SMTP..." with a server the program's own
// SMTP road. aTo's copy markers are cut in the caller's rows on the Outlook and MAPI roads.
// lShowDlg absent means true, and an empty aTo makes it true; cMailer absent or blank means the
// main window's title, or "Pelvo Mailer 11.05" without one. True when a mailer took the
// message: the Outlook calls all went through, Simple MAPI answered sent or cancelled (the
// user's own decision), or on the SMTP road the compose window was shown or the message handed
// over (not after a refusal: no recipient, a server that does not resolve, CDO's failure).
bool QELSENDMAIL(const std::string &cSubject, const std::string &cBody, MailRows &aTo, MailRows &aFiles,
                 std::optional<bool> lShowDlg, const std::string &cSmtp,
                 std::optional<std::string> cMailer = std::nullopt, std::function<bool()> bValid = {},
                 bool lLogFile = false, RT_SITE);

// fwmail_outlook.cpp: starting Outlook.
// Starts an installed Outlook minimised when no window of it is open.
void QELOPENOUTLOOK(RT_SITE);

// fwmail_support.cpp: the support request, the PC information block and its ticket.
// The support request: the user's text (its first line as the status), the PC information block
// as "Rel-File.cfg" and a non-empty "Tovix.ini", shown to the user before it goes. With xEnd the
// message's close permission ends the program and the temporary files stay.
void EMAILSUPPORT(const std::string &cText = "", bool xEnd = false, RT_SITE);
// Eleven labelled lines about the program and the machine, cLine as the third, then an empty line.
std::string QELPCINFO(const std::string &cLine, RT_SITE);
// The volume serial of cRoot (default: the system folder's drive) as the ticket text.
std::string QELSERIAL(std::optional<std::string> cRoot = std::nullopt, RT_SITE);
// The volume serial of cRoot ("C:\" by default) as a signed 32-bit number; 0 when it cannot be read.
std::int32_t NOLDSERHD(const std::string &cRoot = "C:\\", RT_SITE);

// fwmail_errlog.cpp: the error report at start.
// The first step of every start: the error log's place, the Windows-version stop, and the offer
// of an error log left by an earlier abnormal end of this program file. A log whose report no
// mail client took is kept and not offered again; a new error's log is.
void CHECKERRLOG(RT_SITE);

// fwmail_kept.cpp: the kept-log rule.
namespace fwmail {
// The error log in the temp folder.
std::string error_log_path();
// True when the log at this path is one whose report no mail client took: the record beside it
// ("QxError.Kept") names its size and time.
bool log_held(const std::string &log);
} // namespace fwmail
