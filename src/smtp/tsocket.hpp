// TSocket: one TCP socket in the notification-driven mode of Windows Sockets 1.1. Its events
// arrive as message 0x0811 at a window of the kit, whose bSocket hands them to HandleEvent.
#pragma once
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/classes.hpp"
#include "rt/file.hpp"
#include "rt/frame.hpp"

namespace kit {
class TWindow;
}

namespace smtp {

class TSocket : public std::enable_shared_from_this<TSocket> {
public:
    RT_OBJECT("TSOCKET");
    static constexpr int k_recv_size = 8192;   // bytes asked for by one receive
    static constexpr int k_send_max = 32350;   // most bytes offered to one send call
    static constexpr int k_block_size = 30000; // default block of SendChunk and SendFile

    // Creates the socket, binds it to nPort when one is given, registers it and hooks it to
    // oWnd (default the kit's main window).
    static std::shared_ptr<TSocket> New(std::optional<int> nPort = std::nullopt, kit::TWindow *oWnd = nullptr,
                                        RT_SITE);
    // A socket for the next incoming connection of the listening socket nListen.
    static std::shared_ptr<TSocket> Accept(std::intptr_t nListen, RT_SITE);

    int nPort = 0;
    std::string cIPAddr;
    int nTimeOut = 30; // read by nothing
    int nBackLog = 5;
    std::intptr_t nSocket = -1;
    std::unique_ptr<rt::InFile> hFile; // the file SendFile is sending; empty when none
    std::function<void(TSocket &)> bAccept, bRead, bWrite, bClose, bOOB;
    std::function<void(TSocket &, int)> bConnect;
    bool lDebug = false;
    std::string cLogFile;
    std::any cMsg;
    int nRetCode = 0;
    std::any Cargo;
    std::deque<std::string> aBuffer; // texts waiting behind a send in progress, oldest first
    bool lSending = false;

    // Every live socket object; events are looked up here by handle.
    static const std::vector<std::shared_ptr<TSocket>> &aSockets();

    void End(RT_SITE);
    // The event goes to the live socket of its handle; this socket's log records it.
    void HandleEvent(std::uintptr_t nSocket, int nOperation, int nErrorCode, RT_SITE);
    std::string GetData(RT_SITE);
    // Sends nLen bytes from p as one send call; the count taken or -1.
    int SendBin(const void *p, int nLen, RT_SITE);
    int SendChunk(int nBlockSize = k_block_size, RT_SITE);
    void SendFile(const std::string &cFileName, int nBlockSize = k_block_size, RT_SITE);
    // Sends the whole text, or queues it behind a send of this socket in progress. Always the
    // length of cData.
    size_t SendData(std::string cData, RT_SITE);
    bool Listen(RT_SITE);
    int Close(RT_SITE);
    int Connect(const std::string &cIPAddr, std::optional<int> nPort = std::nullopt, RT_SITE);
    int Refresh(RT_SITE);
    void OnAccept(RT_SITE);
    void OnRead(RT_SITE);
    void OnWrite(RT_SITE);
    void OnClose(RT_SITE);
    void OnConnect(int nError, RT_SITE);
    void OnOOB(RT_SITE);
    std::string ClientIP(RT_SITE);
    // This end's own address on its connection, in dotted form; "" when it has none.
    std::string local_ip() const;

    // The error of the last send that failed for good in SendData (0 when everything went out):
    // the owner learns so that its data was cut short.
    int nSendError = 0;
    // The error of the last receive, 0 when it gave data or saw the close.
    int last_recv_error() const { return recv_error_; }
    // The system's code when the last SendFile could not hand the whole file over (no such
    // file, it could not be opened, a read failed); 0 when it did.
    unsigned long nFileError = 0;
    // The tick count when data was last handed to SendData or taken by the socket layer.
    unsigned long last_progress() const { return progress_tick_; }
    // The peer has closed the connection (its close event has come): it hears nothing more.
    bool peer_closed() const { return peer_closed_; }

    TSocket(const TSocket &) = delete;
    TSocket &operator=(const TSocket &) = delete;
    ~TSocket();

private:
    TSocket();
    // The one router of the window's notifications over aSockets; log, when given, is the
    // socket whose log records the event.
    static void route(const TSocket *log, std::uintptr_t nSocket, int nOperation, int nErrorCode, RT_SITE);
    void hook(void *hwnd);
    void unhook();
    bool logging() const { return lDebug && !cLogFile.empty(); }

    void *hwnd_ = nullptr; // the window the socket's events are posted to
    bool closed_ = false;  // closed by Close or End: its handle may already belong to another socket
    int recv_error_ = 0;
    bool writable_ = false; // a write notification came since the send last blocked
    bool peer_closed_ = false;
    unsigned long progress_tick_ = 0;
    unsigned passes_ = 0; // passes of SendData that went on, for the drains of the queue
};

// The local host's IPv4 address in dotted form, "0.0.0.0" when its name does not resolve.
std::string SHOWIP(RT_SITE);

} // namespace smtp
