// The address probe: CHECKVALEMAIL under its progress dialog, and CHECKINTEMAIL itself.
#include <memory>

#include "core/fwmsg.hpp"
#include "core/settings.hpp"
#include "core/tovix_tempfile.hpp"
#include "kit/sys/logfile.hpp"
#include "kit/sys/version.hpp"
#include "kit/ui/controls.hpp"
#include "kit/ui/meter.hpp"
#include "kit/ui/msgbox.hpp"
#include "kit/ui/pump.hpp"
#include "mail/fwmail_check.hpp"
#include "mail/fwmail_probe.hpp"
#include "mail/fwmail_sendrules.hpp"
#include "rt/file.hpp"
#include "rt/frame.hpp"
#include "rt/netname.hpp"
#include "rt/text.hpp"
#include "smtp/tsmtp.hpp"

namespace {

// What the probe's callbacks may touch. Once the probe has returned it is finished, and a
// callback that still comes (the dialogue ends after a Cancel) changes nothing.
struct ProbeState {
    // Set once CHECKINTEMAIL is past its wait; from then on, every callback returns without
    // touching anything.
    bool finished = false;
    // True only while the socket's previous close handler runs, so a failure reported from inside
    // it reads as the server's close.
    bool closing = false; // inside the server's close
    // Starts as LOADMESS(10), and stays so when the wait ends without any callback or the time
    // limit calling end.
    std::string result;
    kit::TMeter *meter = nullptr;
    kit::TSay *text = nullptr;
    // The dialog's end flag; end raises it so the wait below stops.
    bool *lEnd = nullptr;

    void stage(int n, const std::string &label) {
        meter->Set(n);
        text->SetText(label);
    }
    // An empty r means success: the meter reaches its last step, 4, labelled "OK".
    void end(const std::string &r) {
        stage(4, r.empty() ? "OK" : LOADMESS(9));
        result = r;
        *lEnd = true;
    }
};

} // namespace

std::string CHECKINTEMAIL(kit::TMeter &oMeter, kit::TSay &oText, kit::TDialog &oDlg, bool &lEnd,
                          const std::string &cAddress, bool lLog, rt::Site rt_site) {
    RT_FRAME("CHECKINTEMAIL", oMeter, oText, oDlg, lEnd, cAddress, lLog);
    // Shared with the callbacks, so they still have valid state when they fire after this function
    // has returned.
    auto st = std::make_shared<ProbeState>();
    st->result = LOADMESS(10);
    st->meter = &oMeter;
    st->text = &oText;
    st->lEnd = &lEnd;
    oMeter.SetTotal(4);
    const std::string cBatFile = QELTEMPFILE("bat"), cOutFile = QELTEMPFILE();
    // oFiles deletes the temporary files when this function returns.
    fwmail::LookupFiles oFiles(cBatFile, cOutFile);
    const std::string cDomain = fwmail::mail_domain(cAddress);
    std::string cServer, cFailure;
    std::shared_ptr<smtp::TSmtp> oSmtp;
    RT_LOCALS(cBatFile, cOutFile, cDomain, cServer, st->result, oSmtp);

    // Run at once, so every early return still reaches the closing steps below.
    [&] {
        // The lookup tool runs while the queue is served.
        if (!RT_CALL(fwmail::run_lookup(cDomain, oFiles, cFailure))) {
            st->result = cFailure;
            return;
        }
        kit::Wait pause;
        pause.timeout_ms = 500;
        RT_CALL(kit::wait(pause));
        // The output file is read only after a half-second wait, served by kit::wait.
        if (!fwmail::read_lookup(cDomain, cOutFile, cServer, cFailure)) {
            st->result = cFailure;
            return;
        }
        st->stage(1, "Opening Connection with " + cServer);
        // The probe always talks to the exchanger on port 25.
        oSmtp = smtp::TSmtp::New(cServer, 25);
        if (lLog) {
            oSmtp->oSocket->lDebug = true;
            oSmtp->oSocket->cLogFile = fwmail::smtp_log_path();
            kit::LOGFILE(oSmtp->oSocket->cLogFile, {"--- Checking " + cAddress + " on " + cServer});
        }
        if (oSmtp->cIPServer == "0.0.0.0") {
            st->result = fwmail::unresolved_text(cServer, oSmtp->cIPServer);
            return;
        }
        // The callbacks hold only a weak reference, since a shared one stored in the object's own
        // callbacks would keep it alive.
        std::weak_ptr<smtp::TSmtp> me = oSmtp;
        const std::string cIP = oSmtp->cIPServer;
        oSmtp->bConnecting = [st, cIP] {
            RT_BLOCK("(b)CHECKINTEMAIL");
            if (!st->finished)
                st->stage(2, LOADMESS(156) + " " + cIP);
        };
        oSmtp->bConnected = [st, cIP] {
            RT_BLOCK("(b)CHECKINTEMAIL");
            if (!st->finished)
                st->stage(3, LOADMESS(157) + " " + cIP);
        };
        oSmtp->bDone = [st] {
            RT_BLOCK("(b)CHECKINTEMAIL");
            // The dialogue's end counts as success only if nothing has ended the probe already.
            if (!st->finished && !*st->lEnd)
                st->end("");
        };
        oSmtp->bFailure = [st, me](smtp::TSocket *, int, const std::string &) {
            RT_BLOCK("(b)CHECKINTEMAIL");
            if (st->finished || *st->lEnd)
                return;
            auto p = me.lock();
            // The failure text is chosen in order: the close message when inside the close, else
            // the dialogue's own error while it is still alive, else message 9.
            st->end(st->closing ? "Server closed connection unexpectedly" : p ? p->cError : LOADMESS(9));
        };
        oSmtp->cClient = fwmail::client_name(rt::NETNAME(), settings::client_suffix);
        // The client reads what came with the close first; a close before the dialogue's end is
        // the server's doing.
        auto client_close = oSmtp->oSocket->bClose;
        oSmtp->oSocket->bClose = [st, client_close, me](smtp::TSocket &s) {
            RT_BLOCK("(b)CHECKINTEMAIL");
            if (st->finished || *st->lEnd)
                return;
            // A dialogue that failed already waits for the reply to its QUIT: the report is its own.
            auto p = me.lock();
            // When the dialogue is already in ST_ERROR, closing stays false, so its failure keeps
            // its own error text.
            st->closing = !p || p->nStatus != smtp::ST_ERROR;
            if (client_close)
                RT_CALL(client_close(s));
            st->closing = false;
            if (!*st->lEnd)
                st->end("Server closed connection unexpectedly");
        };
        oSmtp->lTest = true;
        // The address is both the sender and the single recipient of the test dialogue.
        oSmtp->SendMail(cAddress, {cAddress});
        kit::Wait w;
        w.until = [&lEnd] { return lEnd; };
        w.timeout_ms = settings::probe_timeout_s * 1000;
        // The time-limit text only goes in when nothing else has raised lEnd by then.
        if (RT_CALL(kit::wait(w)) == kit::WaitEnd::timeout && !lEnd)
            st->end("Server " + cServer + " - " + LOADMESS(9) + ": no answer within " +
                    std::to_string(settings::probe_timeout_s) + " seconds");
    }();

    // Cancel, the end of the dialogue or the time limit: the dialogue and its socket go now.
    st->finished = true;
    // oSmtp is empty when the probe stopped before connecting, and then there is nothing to end.
    if (oSmtp)
        oSmtp->End();
    return st->result;
}

void CHECKVALEMAIL(std::string cAddress, bool lLog, rt::Site rt_site) {
    RT_FRAME("CHECKVALEMAIL", cAddress, lLog);
    // The probe runs only on Windows NT; elsewhere the call does nothing.
    if (!kit::ISWINNT())
        return;
    if (rt::is_blank(cAddress)) {
        // A 254-blank buffer gives the prompt its room; a reply that trims to empty ends the call.
        cAddress = std::string(254, ' ');
        kit::MSGGET(LOADMESS(141), LOADMESS(141), cAddress);
    }
    cAddress = rt::trim(cAddress);
    if (cAddress.empty())
        return;
    std::string cResult, cText;
    RT_LOCALS(cResult, cText);
    RT_CALL(kit::MSGMETER(
        [&](kit::TMeter &oMeter, kit::TSay &oText, kit::TDialog &oDlg, bool &lEnd) {
            RT_BLOCK("(b)CHECKVALEMAIL");
            cResult = CHECKINTEMAIL(oMeter, oText, oDlg, lEnd, cAddress, lLog);
        },
        LOADMESS(156) + " Mail Exchanger", cAddress));
    // An empty result from CHECKINTEMAIL means the server's dialogue completed.
    if (cResult.empty()) {
        cText = LOADMESS(141) + " " + cAddress + " : OK.";
        kit::MSGINFO(cText, LOADMESS(11));
    } else {
        cText = LOADMESS(162) + " " + cAddress + "\r\n\r\n" + cResult;
        kit::MSGALERT(cText, LOADMESS(8));
    }
    if (lLog)
        kit::LOGFILE(fwmail::smtp_log_path(), {"--- " + cText + "\r\n-------------------"});
}
