// TSmtp: one SMTP dialogue that delivers one message over a TSocket. SendMail starts it and
// returns; the dialogue then runs from the socket's notifications and ends through bDone or
// bFailure.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/classes.hpp"
#include "rt/date.hpp"
#include "rt/frame.hpp"
#include "smtp/tsmtp_dialogue.hpp"
#include "smtp/tsmtp_mime.hpp"
#include "smtp/tsocket.hpp"

namespace kit {
class TTimer;
}

namespace smtp {

class TSmtp : public std::enable_shared_from_this<TSmtp> {
public:
    RT_OBJECT("TSMTP");
    static std::shared_ptr<TSmtp> New(std::string cIPServer, int nPort = 25, bool lAuth = false,
                                      std::string cUser = "", std::string cPassword = "", RT_SITE);
    ~TSmtp();
    TSmtp(const TSmtp &) = delete;
    TSmtp &operator=(const TSmtp &) = delete;

private:
    // The message and the dialogue's own state: the members below name their values.
    mime::Mail mail_;
    Dialogue dialogue_;

public:
    std::shared_ptr<TSocket> oSocket;
    std::string cIPServer;
    std::string &cFrom = mail_.cFrom;
    std::vector<std::string> &aTo = mail_.aTo, &aCC = mail_.aCC;
    std::vector<std::string> aBCC; // the envelope's only: no header names them
    std::string &cReplyTo = mail_.cReplyTo;
    bool &lReceipt = mail_.lReceipt;
    int &nStatus = dialogue_.nStatus;
    int &nTo = dialogue_.nTo, &nCC = dialogue_.nCC, &nBCC = dialogue_.nBCC;
    std::optional<std::string> &cMsg = mail_.cMsg, &cHTML = mail_.cHTML, &cSubject = mail_.cSubject;
    std::optional<rt::Date> &dDate = mail_.dDate;
    std::optional<std::string> &cTime = mail_.cTime;
    std::optional<int> &nGMT = mail_.nGMT;
    std::optional<std::string> &cPriority = mail_.cPriority;
    std::vector<std::string> &aFiles = mail_.aFiles;
    std::function<void()> bConnecting, bConnected, bDone;
    std::function<void(TSocket *, int, const std::string &)> bFailure;
    bool &lTxtAsAttach = mail_.lTxtAsAttach;
    std::string cReceived;
    std::vector<std::string> acReply;
    std::string cError;
    std::optional<std::string> &cMailer = mail_.cMailer, &cClient = mail_.cClient;
    int nDelay = 0;
    std::string cUser, cPassword;
    bool &lAuth = dialogue_.lAuth, &lDoAuth = dialogue_.lDoAuth, &lTest = dialogue_.lTest;
    // The longest a step waits for the server: anew with each reply and with each piece of
    // the message the server takes. 0: no limit.
    unsigned nStepTimeOut;

    void End(RT_SITE);
    void OnRead(TSocket *oSocket, RT_SITE);
    void OnConnect(TSocket *oSocket, int nWSAError, RT_SITE);
    // The peer closed: what came with the close is read first; then the phase decides. Once the
    // server has the message, or has said 221 to a QUIT, the dialogue has succeeded; a failure
    // that waits for the reply to its QUIT is reported; at any other point the dialogue has failed.
    void OnClose(TSocket *oSocket, RT_SITE);
    void SendMail(const std::string &cFrom, std::vector<std::string> aTo = {},
                  std::optional<std::string> cMsg = {}, std::optional<std::string> cSubject = {},
                  std::vector<std::string> aFiles = {}, std::vector<std::string> aCC = {},
                  std::vector<std::string> aBCC = {}, bool lReceipt = false,
                  std::optional<std::string> cHTML = {}, RT_SITE);
    int Priority(RT_SITE) const;
    // The DATA step: the composed message and its end line through the socket's send path;
    // an attachment that cannot be read ends the dialogue through Failure.
    void SendContent(RT_SITE);

private:
    TSmtp();
    // quit_first: the failure is a server's reply; while the connection is open and nothing
    // else is going out, the server hears QUIT, and the report waits for its reply a short while.
    void Failure(TSocket *oSocket, std::optional<int> nWSAError = std::nullopt,
                 const std::string &cReply = "", bool quit_first = false, RT_SITE);
    void Failure(RT_SITE);
    // The failure's end: bFailure, then the socket ends.
    void end_failure(TSocket *oSocket, int nWSAError, const std::string &cReply, RT_SITE);
    // The wait for the reply to the QUIT after a failure is over; note goes to the SMTP log.
    void end_quit(const std::string &note, RT_SITE);
    unsigned quit_wait_ms() const;
    void take_reply(RT_SITE);
    // got is what the last assembly gave: each complete reply that cReceived holds is taken
    // alone, in turn, while the dialogue goes on.
    void take_replies(Assembled got, RT_SITE);
    // The name that EHLO, HELO and the Message-Id carry, fixed once the connection is up.
    void settle_client(RT_SITE);
    void reply_too_long(RT_SITE);
    // The dialogue has succeeded (the server has the message, or test mode's QUIT was taken);
    // note, what went wrong with the QUIT, goes to the SMTP log only.
    void succeed(const std::string &note, RT_SITE);
    // The dialogue has neither failed nor finished: a connect that fails still ends it, and
    // every reply and every piece the server takes start the step's wait anew.
    bool under_way() const;
    void arm_timer();
    void set_timer(unsigned ms);
    void stop_timer();
    void on_timeout();
    void send_command(const Command &c, RT_SITE);

    std::unique_ptr<kit::TTimer> timer_; // the step's time-out, made at its first start
    unsigned long armed_tick_ = 0;       // when the step's wait last started anew
    ReplyProgress progress_;             // what is known of cReceived between reads
    // The failure's error code and reply code, for bFailure after the wait for the reply to QUIT.
    struct {
        int nWSAError = 0;
        std::string cReply;
    } held_;
};

// One SMTP log line when the socket's log is on: date, time, the state number, the text.
void QELSMTPLOG(const TSocket *oSocket, int nStatus, const std::string &cText, RT_SITE);

} // namespace smtp
