// The mail front end: the road by the setup string, Outlook automation, Simple MAPI.
#include <windows.h>

#include "core/settings.hpp"
#include "kit/sys/tmail.hpp"
#include "kit/ui/msgbox.hpp"
#include "kit/ui/tasks.hpp"
#include "kit/ui/window.hpp"
#include "mail/fwmail.hpp"
#include "mail/fwmail_format.hpp"
#include "mail/fwmail_setup.hpp"
#include "mail/fwmail_smtp.hpp"
#include "rt/automation.hpp"
#include "rt/error.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace {

std::string default_mailer() {
    kit::TWindow *w = kit::main_window();
    // The main window's caption is used when it exists; otherwise a fixed name.
    return w && w->hWnd ? kit::window_caption(w->hWnd) : "Pelvo Mailer 11.05";
}

// Missing columns read as an empty string, so short rows need no check.
const std::string &col(const std::vector<std::string> &row, size_t i) {
    static const std::string none;
    return i < row.size() ? row[i] : none;
}

// The calls in Outlook's order; any failure breaks out of the guarded stretch. Calls already made
// are not undone.
bool send_by_outlook(const std::string &cSubject, const std::string &cBody, const MailRows &aTo,
                     const MailRows &aFiles, bool lShowDlg) {
    // Returns the guard's answer; a failure partway leaves any item already created as it is.
    return rt::guard_errors([&] {
        rt::Dispatch oOutlook = rt::Dispatch::create("Outlook.Application");
        rt::Dispatch oItem = oOutlook.call("CreateItem", {0}).object();
        rt::Dispatch oRecipients = oItem.get("Recipients").object();
        // Recipients are added by column 1, the address, while attachments are added by column 0,
        // the path.
        for (const auto &row : aTo)
            oRecipients.call("Add", {col(row, 1)});
        oItem.put("Subject", cSubject);
        oItem.put("Body", cBody);
        if (!aFiles.empty()) {
            rt::Dispatch oAttachments = oItem.get("Attachments").object();
            for (const auto &row : aFiles)
                oAttachments.call("Add", {col(row, 0)});
        }
        if (lShowDlg)
            oItem.call("Display", {true});
        else
            oItem.call("Send");
    });
}

} // namespace

bool QELSENDMAIL(const std::string &cSubject, const std::string &cBody, MailRows &aTo, MailRows &aFiles,
                 std::optional<bool> lShowDlg, const std::string &cSmtp, std::optional<std::string> cMailer,
                 std::function<bool()> bValid, bool lLogFile, rt::Site rt_site) {
    RT_FRAME("QELSENDMAIL");
    // An empty recipient list forces the dialog, so the user can fill it in.
    bool lShow = lShowDlg.value_or(true) || aTo.empty();
    std::string cMail = cMailer && !rt::is_blank(*cMailer) ? *cMailer : default_mailer();
    if (!bValid)
        bValid = [] { return true; };
    // cSmtp may carry the password, so it is recorded only as a secret.
    RT_PARAMS(cSubject, cBody, aTo, aFiles, lShow, rt::secret(cSmtp), cMail, bValid, lLogFile);

    const fwmail::Road road = fwmail::road_of(cSmtp);
    if (road == fwmail::Road::smtp) {
        fwmail::SmtpSetup aSmtp = fwmail::parse_smtp_setup(cSmtp, lShow, cMail, settings::placeholder_sender);
        rt::Value aSmtpShown = fwmail::to_value(aSmtp);
        RT_LOCALS(aSmtpShown);
        // With a blank server, the SMTP setup falls through to Outlook and then MAPI.
        if (!rt::is_blank(aSmtp.server))
            return RT_CALL(fwmail::smtp_road(cSubject, cBody, aTo, aFiles, aSmtp, cMail, bValid, lLogFile));
    }

    // This changes the caller's rows: each keeps two columns, and the address loses its copy
    // marker.
    for (auto &row : aTo) {
        row.resize(2);
        row[1] = fwmail::after_copy_marker(row[1]);
    }

    // The MAPI road skips Outlook. An Outlook failure falls through to Simple MAPI.
    if (road != fwmail::Road::mapi) {
        QELOPENOUTLOOK();
        if (RT_CALL(send_by_outlook(cSubject, cBody, aTo, aFiles, lShow)))
            return true;
    }

    kit::TMail oMail;
    oMail.cSubject = cSubject;
    oMail.cNoteText = cBody;
    oMail.lReceipt = false;
    oMail.aRecipients = aTo;
    oMail.aFiles = aFiles;
    long nRet = 0;
    RT_LOCALS(oMail, nRet);
    nRet = RT_CALL(oMail.Activate(lShow)); // the mail client's dialog runs inside
    // Codes above 1 are reported by number, with the mailer's name as the title.
    if (nRet > 1)
        kit::MSGALERT("MAPI E-Mail error " + std::to_string(nRet), cMail);
    // Sent, or cancelled by the user's own choice: either way a mailer took the message.
    return nRet == 0 || nRet == 1;
}
