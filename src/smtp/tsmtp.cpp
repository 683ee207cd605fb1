#include "smtp/tsmtp.hpp"

#include <winsock2.h>
#include <windows.h>

#include <cstdint>

#include "core/settings.hpp"
#include "kit/sys/logfile.hpp"
#include "kit/sys/mime.hpp"
#include "kit/sys/net.hpp"
#include "kit/ui/msgbox.hpp"
#include "kit/ui/timer.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"
#include "smtp/tsmtp_data.hpp"
#include "smtp/tsmtp_local.hpp"

namespace smtp {

namespace {

const char *const k_title = "SMTP Services";
// The longest wait for the reply to the QUIT that follows a failure (never longer than a step).
constexpr unsigned k_quit_wait_ms = 3000;

// The host name of the server's address, read as the connection reads it (decimal: the system's
// reading would take "010" for eight and name another host).
std::string host_of(const std::string &ip) {
    std::uint32_t v = 0;
    if (!dotted_ipv4_value(ip, v))
        return kit::GETHOSTBYADDRESS(ip);
    return kit::GETHOSTBYADDRESS(std::to_string(v >> 24) + "." + std::to_string(v >> 16 & 255) + "." +
                                 std::to_string(v >> 8 & 255) + "." + std::to_string(v & 255));
}

std::string host_or_address(const std::string &ip) {
    std::string h = host_of(ip);
    return h.empty() ? ip : h;
}

// The SMTP log's notes on a QUIT that got no reply.
std::string no_reply_to_quit(unsigned wait_ms) {
    return "--- No reply to QUIT within " + std::to_string(wait_ms / 1000) + " seconds ---";
}
const char *const k_closed_before_quit = "--- The server closed the connection before its reply to QUIT ---";

} // namespace

void QELSMTPLOG(const TSocket *oSocket, int nStatus, const std::string &cText, rt::Site rt_site) {
    RT_FRAME("QELSMTPLOG", oSocket, nStatus, cText);
    if (!oSocket || !oSocket->lDebug || oSocket->cLogFile.empty())
        return;
    kit::LOGFILE(oSocket->cLogFile, {std::to_string(nStatus), cText});
}

std::shared_ptr<TSmtp> TSmtp::New(std::string cIPServer, int nPort, bool lAuth, std::string cUser,
                                  std::string cPassword, rt::Site rt_site) {
    RT_FRAME("TSMTP:NEW", cIPServer, nPort, lAuth, cUser, rt::secret(cPassword));
    auto o = std::shared_ptr<TSmtp>(new TSmtp);
    RT_LOCALS(o);
    o->nStepTimeOut = settings::smtp_step_timeout_ms;
    if (cIPServer.empty())
        cIPServer = "0.0.0.0";
    o->lAuth = false;
    o->lDoAuth = lAuth;
    o->cUser = rt::trim(cUser);
    o->cPassword = rt::trim(cPassword);
    o->oSocket = TSocket::New(nPort);
    std::weak_ptr<TSmtp> me = o;
    o->oSocket->bRead = [me](TSocket &s) {
        RT_BLOCK("(b)TSMTP:NEW");
        if (auto p = me.lock())
            p->OnRead(&s);
    };
    o->oSocket->bConnect = [me](TSocket &s, int err) {
        RT_BLOCK("(b)TSMTP:NEW");
        if (auto p = me.lock())
            p->OnConnect(&s, err);
    };
    o->oSocket->bClose = [me](TSocket &s) {
        RT_BLOCK("(b)TSMTP:NEW");
        if (auto p = me.lock())
            p->OnClose(&s);
    };
    // The server takes the message piece by piece: each piece is a sign of life.
    o->oSocket->bWrite = [me](TSocket &) {
        RT_BLOCK("(b)TSMTP:NEW");
        if (auto p = me.lock(); p && p->timer_ && p->timer_->active() && p->under_way())
            p->arm_timer();
    };
    // Only a dotted address is used as it stands; "123mail.example" is a name.
    const std::string server = rt::trim(cIPServer);
    o->cIPServer = is_dotted_ipv4(server) ? server : kit::GETHOSTBYNAME(server);
    o->nStatus = ST_INIT;
    o->bDone = [me] {
        RT_BLOCK("(b)TSMTP:NEW");
        if (auto p = me.lock())
            kit::MSGINFO("Message successfully sent through " + p->cIPServer + "\r\n" + host_of(p->cIPServer),
                         k_title);
    };
    o->bFailure = [me](TSocket *, int, const std::string &) {
        RT_BLOCK("(b)TSMTP:NEW");
        if (auto p = me.lock())
            kit::MSGSTOP("Session did not complete successfully\r\n\r\n" + p->cError, k_title);
    };
    o->lTxtAsAttach = true;
    o->nGMT = QELTIMEZONE();
    o->lTest = false;
    return o;
}

TSmtp::TSmtp() {
    dialogue_.cClient = &mail_.cClient;
    dialogue_.cFrom = &mail_.cFrom;
    dialogue_.aTo = &mail_.aTo;
    dialogue_.aCC = &mail_.aCC;
    dialogue_.aBCC = &aBCC;
}

TSmtp::~TSmtp() { stop_timer(); }

void TSmtp::End(rt::Site rt_site) {
    RT_FRAME("TSMTP:END");
    stop_timer();
    // A failure waiting for the reply to its QUIT is over unreported.
    if (dialogue_.phase == Phase::quitting_after_failure)
        dialogue_.phase = Phase::finished;
    if (oSocket)
        oSocket->End();
}

int TSmtp::Priority(rt::Site rt_site) const {
    RT_FRAME("TSMTP:PRIORITY");
    const std::string p = rt::upper(cPriority.value_or(""));
    return p == "HIGH" ? 1 : p == "LOW" ? 5 : 3;
}

void TSmtp::SendMail(const std::string &cFromIn, std::vector<std::string> aToIn,
                     std::optional<std::string> cMsgIn, std::optional<std::string> cSubjectIn,
                     std::vector<std::string> aFilesIn, std::vector<std::string> aCCIn,
                     std::vector<std::string> aBCCIn, bool lReceiptIn, std::optional<std::string> cHTMLIn,
                     rt::Site rt_site) {
    RT_FRAME("TSMTP:SENDMAIL", cFromIn, aToIn, cMsgIn, cSubjectIn, aFilesIn, aCCIn, aBCCIn, lReceiptIn,
             cHTMLIn);
    auto keep = shared_from_this();
    // A control byte would end the command early: the name loses them.
    cClient = clean_client(cClient.value_or(settings::smtp_client_name));
    if (!cMailer)
        cMailer = "Pelvo Mailer";
    cFrom = rt::trim(cFromIn);
    // Copies: the arguments stay as the call chain shows them.
    aTo = aToIn;
    cMsg = cMsgIn;
    cSubject = cSubjectIn;
    aFiles = aFilesIn;
    aCC = aCCIn;
    aBCC = aBCCIn;
    lReceipt = lReceiptIn;
    cHTML = cHTMLIn;
    // Input that cannot be sent ends as any failure does, so the caller's failure callback
    // gives its window back.
    auto stop = [&](const std::string &text) {
        acReply = {text};
        Failure(oSocket.get(), 0);
    };
    if (cFrom.empty())
        return stop("No sender was specified\r\nMessage won't be sent");
    if (aTo.empty() && aCC.empty() && aBCC.empty())
        return stop("No recipients were specified\r\nMessage won't be sent");
    if (cIPServer == "0.0.0.0")
        return stop("The IP address " + cIPServer +
                    " could not be resolved\r\nMake sure you're connected to the internet and\r\n"
                    "check the firewall settings if applicable");
    if (bConnecting)
        RT_CALL(bConnecting());
    nStatus = ST_INIT;
    dialogue_.phase = Phase::talking;
    acReply.clear();
    cReceived.clear();
    progress_ = {};
    if (!oSocket)
        return Failure();
    // An address that would cut its command short never reaches the server.
    bool refused = address_refused(cFrom);
    for (const auto *list : {&aTo, &aCC, &aBCC})
        for (const auto &a : *list)
            refused = refused || address_refused(a);
    if (refused) {
        acReply.push_back("Address refused: it holds a control character");
        return Failure(oSocket.get(), 0);
    }
    QELSMTPLOG(oSocket.get(), 0, "--- Connecting to " + cIPServer + " ---");
    arm_timer();
    if (oSocket->Connect(cIPServer) != 0) {
        // A failure the socket layer reports at once: no connect notification will follow.
        int err = WSAGetLastError();
        if (err != WSAEWOULDBLOCK)
            OnConnect(oSocket.get(), err);
    }
}

void TSmtp::OnConnect(TSocket *s, int nWSAError, rt::Site rt_site) {
    RT_FRAME("TSMTP:ONCONNECT", s, nWSAError);
    if (nWSAError == 0 || !under_way())
        return;
    acReply.push_back("Could not establish connection to " + host_or_address(cIPServer));
    Failure(s, nWSAError);
}

void TSmtp::OnRead(TSocket *s, rt::Site rt_site) {
    RT_FRAME("TSMTP:ONREAD", s);
    if (!s)
        return Failure();
    auto keep = shared_from_this();
    std::string data = s->GetData();
    RT_LOCALS(data);
    if (!data.empty() && under_way())
        arm_timer();
    take_replies(assemble_reply(cReceived, acReply, progress_, data));
}

void TSmtp::take_replies(Assembled got, rt::Site rt_site) {
    RT_FRAME("TSMTP:REPLIES");
    auto keep = shared_from_this();
    for (; got != Assembled::partial; got = assemble_reply(cReceived, acReply, progress_, {})) {
        // Whatever answers a failure's QUIT ends the wait, a reply too long as well.
        if (dialogue_.phase == Phase::quitting_after_failure)
            return end_quit("");
        if (got == Assembled::too_long)
            return reply_too_long();
        take_reply();
        if (dialogue_.phase == Phase::finished) {
            // What follows the end is dropped unread.
            cReceived.clear();
            progress_ = {};
            return;
        }
    }
}

// A server that sends without end would hold the dialogue and its memory for ever: every read
// restarts the step's wait.
void TSmtp::reply_too_long(rt::Site rt_site) {
    RT_FRAME("TSMTP:TOOLONG");
    cReceived.clear();
    acReply.clear();
    progress_ = {};
    if (dialogue_.phase == Phase::finished)
        return;
    acReply.push_back("The server's reply is too long");
    Failure(oSocket.get(), 0, "");
    acReply.clear();
}

// One complete reply in acReply: the step of the current state and phase.
void TSmtp::take_reply(rt::Site rt_site) {
    RT_FRAME("TSMTP:STEP");
    dialogue_.have_credentials = !cUser.empty() && !cPassword.empty();
    if (nStatus == ST_INIT)
        settle_client();
    // A step that fails leaves the state as it was: Failure names the stage it failed in.
    Step st = decide(dialogue_, acReply);
    if (st.outcome == Step::fail) {
        Failure(oSocket.get(), std::nullopt, reply_code(acReply), true);
        acReply.clear();
        return;
    }
    for (const auto &c : st.send)
        send_command(c);
    if (st.connected && bConnected)
        RT_CALL(bConnected());
    if (st.outcome == Step::done) {
        acReply.clear();
        return succeed(st.note);
    }
    if (st.outcome == Step::content) {
        acReply.clear();
        SendContent();
        if (nStatus != ST_DATA || !oSocket || oSocket->nSocket == 0)
            return; // the dialogue ended while the message went out
        nStatus = ST_SENT;
        arm_timer(); // the wait for the server's verdict starts when the last byte is handed over
        if (oSocket->nSendError != 0) {
            acReply.push_back("The message could not be sent whole");
            Failure(oSocket.get(), oSocket->nSendError, "");
        } else if (oSocket->nRetCode == -1 && oSocket->last_recv_error() != WSAEWOULDBLOCK) {
            acReply.push_back("421 4.4.2 Timeout while waiting for command. Increase ::nDelay");
            Failure(oSocket.get(), 10060, "421");
        }
    }
    acReply.clear();
}

// A name that a checking server would refuse never goes out: the connection's own address, known
// only now, stands in for it in the greeting and in the Message-Id alike.
void TSmtp::settle_client(rt::Site rt_site) {
    RT_FRAME("TSMTP:CLIENT");
    cClient =
        greeting_name(cClient.value_or(""), oSocket ? oSocket->local_ip() : "", settings::smtp_client_name);
}

void TSmtp::send_command(const Command &c, rt::Site rt_site) {
    RT_FRAME("TSMTP:COMMAND");
    std::string line = c.line;
    if (c.kind == Command::user)
        line = kit::CMIMEENC(cUser);
    else if (c.kind == Command::password)
        line = kit::CMIMEENC(cPassword);
    RT_LOCALS(rt::secret(line));
    QELSMTPLOG(oSocket.get(), c.log_state, c.log);
    if (oSocket)
        oSocket->SendData(line + "\r\n");
}

namespace {
// The DATA step's pieces go to the dialogue's socket for as long as the dialogue runs. They are
// steps of the DATA call in progress: their sends leave the line of SendContent alone.
class SocketSink : public mime::DataSink {
public:
    SocketSink(TSmtp &o) : o_(o) {}
    bool send_text(std::string cData) override {
        if (!alive())
            return false;
        o_.oSocket->SendData(std::move(cData), rt::Site{});
        return alive();
    }
    FileSent send_file(const std::string &cFileName) override {
        if (!alive())
            return FileSent::stopped;
        o_.oSocket->SendFile(cFileName, TSocket::k_block_size, rt::Site{});
        if (!alive())
            return FileSent::stopped;
        return o_.oSocket->nFileError == 0 ? FileSent::whole : FileSent::cut_short;
    }
    void log(const std::string &cText) override { QELSMTPLOG(o_.oSocket.get(), ST_DATA, cText, rt::Site{}); }

private:
    bool alive() const {
        return o_.nStatus == ST_DATA && o_.oSocket && o_.oSocket->nSocket != 0 && o_.oSocket->nSendError == 0;
    }
    TSmtp &o_;
};
} // namespace

void TSmtp::SendContent(rt::Site rt_site) {
    RT_FRAME("TSMTP:SENDCONTENT");
    // However the step ends, the message is no longer going out.
    struct Sent {
        Phase &phase;
        ~Sent() {
            if (phase == Phase::sending)
                phase = Phase::talking;
        }
    } sent{dialogue_.phase};
    if (!oSocket)
        return;
    rt::Date today;
    std::string now;
    mime::local_now(today, now);
    // The members keep what was sent, the defaults of the DATA step included.
    mime::fill_defaults(mail_, today, now, nGMT.value_or(0));
    mail_.nPriority = Priority();
    SocketSink sink(*this);
    const mime::DataOutcome out = RT_CALL(mime::send_message(mail_, sink));
    RT_LOCALS(out.cPath);
    if (out.what == mime::DataOutcome::unreadable && nStatus == ST_DATA) {
        // A message without the part would go out as if complete: the dialogue ends instead.
        acReply.push_back(out.cReason);
        Failure(oSocket.get(), 0, "");
    }
}

void TSmtp::OnClose(TSocket *s, rt::Site rt_site) {
    RT_FRAME("TSMTP:ONCLOSE", s);
    auto keep = shared_from_this();
    // The close can come with the last reply still unread.
    auto read_rest = [&] { return s && s->nSocket != 0 && dialogue_.phase != Phase::finished; };
    switch (dialogue_.phase) {
    case Phase::finished: return;
    case Phase::quitting_after_failure: {
        Assembled got = Assembled::partial;
        while (read_rest() && got == Assembled::partial) {
            std::string data = s->GetData();
            if (data.empty())
                break;
            got = assemble_reply(cReceived, acReply, progress_, data);
        }
        return end_quit(got == Assembled::partial ? k_closed_before_quit : "");
    }
    case Phase::talking:
    case Phase::sending:
    case Phase::quitting_after_success:
        while (read_rest()) {
            std::string data = s->GetData();
            if (data.empty())
                break;
            take_replies(assemble_reply(cReceived, acReply, progress_, data));
        }
        break;
    }
    if (dialogue_.phase == Phase::finished)
        return;
    if (nStatus == ST_QUIT && dialogue_.bye_heard)
        return succeed("");
    if (dialogue_.phase == Phase::quitting_after_success)
        return succeed(k_closed_before_quit);
    acReply.push_back("The server closed the connection");
    Failure(s, std::nullopt, "");
}

void TSmtp::succeed(const std::string &note, rt::Site rt_site) {
    RT_FRAME("TSMTP:SUCCEED", note);
    auto keep = shared_from_this();
    if (!note.empty())
        QELSMTPLOG(oSocket.get(), ST_QUIT, note);
    nStatus = ST_DONE;
    dialogue_.phase = Phase::finished;
    stop_timer();
    if (bDone)
        RT_CALL(bDone());
    if (oSocket)
        oSocket->End();
}

void TSmtp::on_timeout() {
    RT_FRAME("TSMTP:TIMEOUT");
    auto keep = shared_from_this();
    stop_timer();
    if (dialogue_.phase == Phase::quitting_after_failure)
        return end_quit(no_reply_to_quit(quit_wait_ms()));
    if (dialogue_.phase == Phase::finished)
        return;
    // Every piece handed to the socket, and every piece it takes, starts the wait anew.
    unsigned long last = armed_tick_;
    if (oSocket && long(oSocket->last_progress() - last) > 0)
        last = oSocket->last_progress();
    const unsigned long waited = GetTickCount() - last;
    if (waited < nStepTimeOut)
        return set_timer(unsigned(nStepTimeOut - waited));
    if (dialogue_.phase == Phase::quitting_after_success)
        return succeed(no_reply_to_quit(nStepTimeOut));
    acReply.push_back("No reply from the server within " + std::to_string(nStepTimeOut / 1000) + " seconds");
    Failure(oSocket.get(), WSAETIMEDOUT, "");
}

bool TSmtp::under_way() const {
    return dialogue_.phase != Phase::quitting_after_failure && dialogue_.phase != Phase::finished;
}

void TSmtp::arm_timer() {
    armed_tick_ = GetTickCount();
    set_timer(nStepTimeOut);
}

void TSmtp::set_timer(unsigned ms) {
    stop_timer();
    if (ms == 0)
        return;
    if (!timer_)
        timer_ = std::make_unique<kit::TTimer>(int(ms), [me = weak_from_this()] {
            if (auto o = me.lock())
                o->on_timeout();
        });
    timer_->SetInterval(int(ms));
    timer_->Activate();
}

void TSmtp::stop_timer() {
    if (timer_)
        timer_->End();
}

void TSmtp::Failure(rt::Site rt_site) { Failure(oSocket.get(), std::nullopt, "", false, rt_site); }

void TSmtp::Failure(TSocket *s, std::optional<int> nWSAErrorIn, const std::string &cReply, bool quit_first,
                    rt::Site rt_site) {
    RT_FRAME("TSMTP:FAILURE");
    auto keep = shared_from_this();
    const int nWSAError = nWSAErrorIn.value_or(WSAGetLastError());
    RT_PARAMS(s, nWSAError, cReply);
    stop_timer();
    const int stage = nStatus;
    cError = nStatus >= 0 && nStatus <= 13 ? std::string("Stage: ") + state_name(nStatus) + "\r\n" : "";
    nStatus = ST_ERROR;
    cError += "IP Address: " + cIPServer + "\r\n\r\n";
    for (const auto &l : acReply)
        cError += l + "\r\n";
    if (nWSAError != 0)
        cError += "WSA Error Code: " + std::to_string(nWSAError);
    // The server that refused hears QUIT before the connection ends. Not while the message goes
    // out (QUIT would become part of it), not after its close, and not again after a QUIT.
    if (quit_first && s && s == oSocket.get() && s->nSocket != 0 && !s->peer_closed() &&
        dialogue_.phase == Phase::talking && stage != ST_QUIT) {
        held_ = {nWSAError, cReply};
        dialogue_.phase = Phase::quitting_after_failure;
        set_timer(quit_wait_ms());
        QELSMTPLOG(s, ST_ERROR, "--> QUIT 'CRLF'");
        s->SendData("QUIT\r\n");
        if (dialogue_.phase == Phase::quitting_after_failure && s->nSendError != 0)
            end_quit("");
        return;
    }
    dialogue_.phase = Phase::finished;
    end_failure(s, nWSAError, cReply);
}

void TSmtp::end_failure(TSocket *s, int nWSAError, const std::string &cReply, rt::Site rt_site) {
    RT_FRAME("TSMTP:ENDFAILURE", s, nWSAError, cReply);
    auto keep = shared_from_this();
    if (bFailure)
        RT_CALL(bFailure(s, nWSAError, cReply));
    if (s)
        s->End();
    else if (oSocket)
        oSocket->End();
}

void TSmtp::end_quit(const std::string &note, rt::Site rt_site) {
    RT_FRAME("TSMTP:ENDQUIT", note);
    auto keep = shared_from_this();
    if (dialogue_.phase != Phase::quitting_after_failure)
        return;
    dialogue_.phase = Phase::finished;
    stop_timer();
    acReply.clear();
    if (!note.empty())
        QELSMTPLOG(oSocket.get(), ST_ERROR, note);
    end_failure(oSocket.get(), held_.nWSAError, held_.cReply);
}

unsigned TSmtp::quit_wait_ms() const {
    return nStepTimeOut != 0 && nStepTimeOut < k_quit_wait_ms ? nStepTimeOut : k_quit_wait_ms;
}

} // namespace smtp
