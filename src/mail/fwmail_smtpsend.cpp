// The SMTP road: QELSMTPSEND through the program's SMTP client or CDO, and the compose window's
// busy state around it.
#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "core/fwmsg.hpp"
#include "core/settings.hpp"
#include "kit/ui/dialog.hpp"
#include "kit/ui/msgbox.hpp"
#include "mail/fwmail_format.hpp"
#include "mail/fwmail_probe.hpp"
#include "mail/fwmail_sendrules.hpp"
#include "mail/fwmail_smtpsend.hpp"
#include "rt/frame.hpp"
#include "rt/netname.hpp"
#include "rt/text.hpp"
#include "smtp/tsmtp.hpp"
#include "system/fwie.hpp"

namespace {

// Messages under way, each with its client and the window that shows it: each is kept until it
// has reported its end or its window has closed.
struct Sending {
    // The client is shared so its entry here keeps it alive while it works from the message loop
    // after QELSMTPSEND has returned.
    std::shared_ptr<smtp::TSmtp> smtp;
    // Null when the message is not shown, so abandon_dialogues never matches such an entry.
    kit::TDialog *wnd;
};
std::vector<Sending> &live() {
    static std::vector<Sending> v;
    return v;
}

void release(const smtp::TSmtp *p) {
    auto &v = live();
    // Entries are found by the client's address, so callbacks can name their client without owning
    // it.
    v.erase(std::remove_if(v.begin(), v.end(), [p](const auto &d) { return d.smtp.get() == p; }), v.end());
}

void show_progress(kit::TDialog *oWnd, const std::string &text) {
    // The window may already be closed while the socket still reports, hence the handle check.
    if (oWnd && oWnd->hWnd)
        SetDlgItemTextA(oWnd->hWnd, fwmail::compose_msgbar_id, text.c_str());
}

} // namespace

void QELSMTPSTART(kit::TDialog *oWnd, rt::Site rt_site) {
    RT_FRAME("QELSMTPSTART", oWnd);
    if (!oWnd || !oWnd->hWnd)
        return;
    // The busy state is undone by QELSMTPEND on failure; on success the window closes.
    oWnd->SetCursor(IDC_WAIT);
    RT_CALL(oWnd->EnableControls(false));
}

void QELSMTPEND(bool lOk, const std::string &cMailer, kit::TDialog *oWnd, const std::string &cErr,
                rt::Site rt_site) {
    RT_FRAME("QELSMTPEND", lOk, cMailer, oWnd, cErr);
    if (lOk) {
        kit::MSGINFO(LOADMESS(158), cMailer);
        if (oWnd && oWnd->hWnd)
            oWnd->End(IDOK);
        return;
    }
    // On failure the window gets its cursor and controls back so the user can change the message
    // and try again.
    kit::MSGSTOP(LOADMESS(159) + "\r\n" + cErr, cMailer);
    if (oWnd && oWnd->hWnd) {
        oWnd->SetCursor(IDC_ARROW);
        RT_CALL(oWnd->EnableControls(true));
    }
}

bool QELSMTPSEND(kit::TDialog *oWnd, const std::string &cMailer, const fwmail::SmtpSetup &aSmtp,
                 std::vector<std::string> aTo, const std::string &cBody, const std::string &cSubject,
                 const std::vector<std::string> &aFiles, bool lLogFile, rt::Site rt_site) {
    RT_FRAME("QELSMTPSEND");
    const rt::Value aSmtpShown = fwmail::to_value(aSmtp);
    RT_PARAMS(oWnd, cMailer, aSmtpShown, aTo, cBody, cSubject, aFiles, lLogFile);
    std::string cIP, cErr;
    std::shared_ptr<smtp::TSmtp> oSmtp;
    RT_LOCALS(cIP, cErr, oSmtp);
    // A list whose first item is blank counts as no recipient; nothing is sent.
    if (aTo.empty() || rt::is_blank(aTo[0])) {
        kit::MSGALERT(LOADMESS(8) + " - " + LOADMESS(100) + " " + LOADMESS(141), cMailer);
        return false;
    }
    const bool show = aSmtp.show;
    // With SSL on, the message goes through CDO, which sends within this call and reports its
    // outcome at once.
    if (aSmtp.ssl) {
        cIP = aSmtp.server;
        if (!cIP.empty() && std::isalpha(static_cast<unsigned char>(cIP[0])))
            QELINTERNET(aSmtp.server, &cIP);
        if (cIP == "0.0.0.0") {
            kit::MSGSTOP(fwmail::unresolved_text(aSmtp.server, cIP), cMailer);
            return false;
        }
        if (show)
            QELSMTPSTART(oWnd);
        // CDOSENDMAIL returns "" when CDO took the message, else the failure's text shown by
        // QELSMTPEND.
        cErr = CDOSENDMAIL(cMailer, aSmtp, aTo, cSubject, cBody, aFiles);
        if (show)
            QELSMTPEND(cErr.empty(), cMailer, oWnd, cErr);
        return cErr.empty();
    }
    oSmtp = smtp::TSmtp::New(aSmtp.server, aSmtp.port, aSmtp.auth, aSmtp.user, aSmtp.password);
    if (lLogFile) {
        oSmtp->oSocket->lDebug = true;
        oSmtp->oSocket->cLogFile = fwmail::smtp_log_path();
    }
    if (oSmtp->cIPServer == "0.0.0.0") {
        kit::MSGSTOP(fwmail::unresolved_text(aSmtp.server, oSmtp->cIPServer), cMailer);
        oSmtp->End();
        return false;
    }
    const fwmail::RecipientLists r = fwmail::split_recipients(aTo);
    if (show)
        QELSMTPSTART(oWnd);
    oSmtp->cClient = fwmail::client_name(rt::NETNAME(), settings::client_suffix);
    oSmtp->cMailer = cMailer;
    cIP = oSmtp->cIPServer;
    // The failure callback holds only a weak reference: a strong one stored inside the client's
    // own callback would keep the client alive forever.
    std::weak_ptr<smtp::TSmtp> me = oSmtp;
    const smtp::TSmtp *id = oSmtp.get();
    // The message bar is a window: its new text is sent to it.
    oSmtp->bConnecting = [show, oWnd, cIP] {
        RT_BLOCK("(b)QELSMTPSEND");
        if (show)
            RT_CALL(show_progress(oWnd, LOADMESS(156) + " " + cIP + " ..."));
    };
    oSmtp->bConnected = [show, oWnd, cIP] {
        RT_BLOCK("(b)QELSMTPSEND");
        if (show)
            RT_CALL(show_progress(oWnd, LOADMESS(157) + " " + cIP));
    };
    oSmtp->bDone = [show, oWnd, cMailer, id] {
        RT_BLOCK("(b)QELSMTPSEND");
        if (show)
            QELSMTPEND(true, cMailer, oWnd, "");
        release(id);
    };
    oSmtp->bFailure = [show, oWnd, cMailer, me, id](smtp::TSocket *, int, const std::string &) {
        RT_BLOCK("(b)QELSMTPSEND");
        auto p = me.lock();
        if (show)
            QELSMTPEND(false, cMailer, oWnd, p ? p->cError : "");
        release(id);
    };
    // The entry is added before SendMail, so a report that arrives during SendMail finds it to
    // release.
    live().push_back({oSmtp, show ? oWnd : nullptr});
    oSmtp->SendMail(aSmtp.sender, r.to, rt::rtrim(cBody), rt::rtrim(cSubject), aFiles, r.cc, r.bcc);
    // True only means the client has the message; success or failure arrives later through bDone
    // or bFailure.
    return true;
}

size_t fwmail::dialogues_under_way() { return live().size(); }

// The window is closing: its dialogues stop here, and whatever their sockets still report
// reaches nothing.
void fwmail::abandon_dialogues(kit::TDialog *oWnd) {
    // Entries are taken out first and ended afterwards, so End's reports cannot change live()
    // while it is being walked.
    std::vector<std::shared_ptr<smtp::TSmtp>> gone;
    auto &v = live();
    for (auto it = v.begin(); it != v.end();) {
        if (oWnd && it->wnd == oWnd) {
            gone.push_back(it->smtp);
            it = v.erase(it);
        } else {
            ++it;
        }
    }
    for (auto &s : gone) {
        // The callbacks are cleared before End, so nothing End or the socket reports reaches the
        // closing window.
        s->bConnecting = nullptr;
        s->bConnected = nullptr;
        s->bDone = nullptr;
        s->bFailure = nullptr;
        s->End();
    }
}
