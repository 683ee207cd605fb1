#include "smtp/tsocket.hpp"

#include <winsock2.h>
#include <windows.h>

#include <algorithm>

#include "kit/sys/logfile.hpp"
#include "kit/sys/net.hpp"
#include "kit/ui/msgbox.hpp"
#include "kit/ui/pump.hpp"
#include "kit/ui/window.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"
#include "smtp/tsmtp_dialogue.hpp"

namespace smtp {

namespace {

std::vector<std::shared_ptr<TSocket>> g_sockets;

std::string num10(long long n) { return rt::pad_left(std::to_string(n), 10); }

SOCKET sock_of(std::intptr_t n) { return SOCKET(n); }

// The longest a blocked send sleeps before it offers its data again, should a notification
// not come.
constexpr DWORD k_blocked_wait_ms = 100;
constexpr unsigned k_passes_per_drain = 8;

// SendData goes on while the socket left part of the current text to be offered again (nLeft
// bytes were left of it, the send took nSent of them, -1 when it failed), or, once the text has
// gone whole, while queued texts wait their turn.
bool another_pass(size_t nLeft, long long nSent, bool queued) {
    return (nLeft > 0 && nSent < (long long)nLeft) || queued;
}

} // namespace

const std::vector<std::shared_ptr<TSocket>> &TSocket::aSockets() { return g_sockets; }

TSocket::TSocket() = default;

TSocket::~TSocket() {
    if (!closed_ && nSocket != -1 && nSocket != 0)
        closesocket(sock_of(nSocket));
}

std::shared_ptr<TSocket> TSocket::New(std::optional<int> nPort, kit::TWindow *oWnd, rt::Site rt_site) {
    RT_FRAME("TSOCKET:NEW", nPort);
    if (!oWnd)
        oWnd = kit::main_window();
    if (g_sockets.empty() && kit::WSASTARTUP() != 0)
        kit::MSGALERT("WSAStartup error");
    auto o = std::shared_ptr<TSocket>(new TSocket);
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) {
        o->nSocket = -1;
        kit::MSGALERT("Socket creation error: " + num10(WSAGetLastError()));
    } else {
        o->nSocket = std::intptr_t(s);
    }
    o->cIPAddr = kit::GETHOSTBYNAME(kit::GETHOSTNAME());
    if (nPort) {
        o->nPort = *nPort;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(u_short(*nPort));
        a.sin_addr.s_addr = INADDR_ANY;
        bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a); // a port in use leaves it unbound
    }
    g_sockets.push_back(o);
    if (oWnd && oWnd->hWnd) {
        std::weak_ptr<TSocket> installer = o;
        oWnd->bSocket = [installer](WPARAM w, LPARAM l) {
            RT_BLOCK("(b)TSOCKET:NEW");
            // The installer's log records the window's events; once it is gone, the others
            // still get theirs, without a log.
            auto me = installer.lock();
            route(me.get(), std::uintptr_t(w), LOWORD(l), HIWORD(l));
        };
        o->hook(oWnd->hWnd);
    } else {
        kit::MSGALERT("You must create a main window in order to use a TSocket object");
    }
    return o;
}

std::shared_ptr<TSocket> TSocket::Accept(std::intptr_t nListen, rt::Site rt_site) {
    RT_FRAME("TSOCKET:ACCEPT", nListen);
    auto o = std::shared_ptr<TSocket>(new TSocket);
    SOCKET s = accept(sock_of(nListen), nullptr, nullptr);
    o->nSocket = s == INVALID_SOCKET ? -1 : std::intptr_t(s);
    g_sockets.push_back(o);
    if (kit::TWindow *w = kit::main_window(); w && w->hWnd)
        o->hook(w->hWnd);
    return o;
}

void TSocket::hook(void *hwnd) {
    hwnd_ = hwnd;
    WSAAsyncSelect(sock_of(nSocket), HWND(hwnd), kit::WM_SOCKET_NOTIFY,
                   FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
}

// Stops the socket's notifications and drops those already queued: the system gives the
// handle number to the next socket at once, which must not receive this one's events.
void TSocket::unhook() {
    if (!hwnd_ || closed_ || nSocket == -1 || nSocket == 0)
        return;
    WSAAsyncSelect(sock_of(nSocket), HWND(hwnd_), 0, 0);
    std::vector<MSG> others;
    MSG m;
    while (PeekMessageA(&m, HWND(hwnd_), kit::WM_SOCKET_NOTIFY, kit::WM_SOCKET_NOTIFY, PM_REMOVE))
        if (m.wParam != WPARAM(nSocket))
            others.push_back(m);
    for (const MSG &o : others)
        PostMessageA(HWND(hwnd_), o.message, o.wParam, o.lParam);
}

// While a send of this socket is suspended in a pass, End and Close come from a callback
// nested in that pass: they do not wait (the send could only go on after they return). They
// close at once, and the suspended send stops at its next look at the socket.
void TSocket::End(rt::Site rt_site) {
    RT_FRAME("TSOCKET:END");
    auto keep = shared_from_this();
    unhook();
    if (nSocket != 0) {
        if (!closed_ && nSocket != -1)
            closesocket(sock_of(nSocket));
        nSocket = 0;
    }
    closed_ = true;
    auto it = std::find(g_sockets.begin(), g_sockets.end(), keep);
    if (it != g_sockets.end()) {
        g_sockets.erase(it);
        if (g_sockets.empty())
            kit::WSACLEANUP();
    }
}

int TSocket::Close(rt::Site rt_site) {
    RT_FRAME("TSOCKET:CLOSE");
    if (closed_)
        return -1;
    unhook();
    int r = closesocket(sock_of(nSocket));
    closed_ = true;
    return r == 0 ? 0 : -1;
}

void TSocket::HandleEvent(std::uintptr_t nSock, int nOperation, int nErrorCode, rt::Site rt_site) {
    route(this, nSock, nOperation, nErrorCode, rt_site);
}

void TSocket::route(const TSocket *log, std::uintptr_t nSock, int nOperation, int nErrorCode,
                    rt::Site rt_site) {
    RT_FRAME("TSOCKET:HANDLEEVENT", nSock, nOperation, nErrorCode);
    std::shared_ptr<TSocket> target;
    for (const auto &s : g_sockets)
        if (!s->closed_ && std::uintptr_t(s->nSocket) == nSock) {
            target = s;
            break;
        }
    if (!target)
        return;
    const char *name = nullptr;
    switch (nOperation) {
    case FD_ACCEPT: name = "Accept"; break;
    case FD_READ: name = "Read"; break;
    case FD_WRITE: name = "Write"; break;
    case FD_CLOSE: name = "Close"; break;
    case FD_CONNECT: name = "Connect"; break;
    case FD_OOB: name = "OOB"; break;
    }
    const bool logged = log && log->logging();
    if (!name) {
        if (logged)
            kit::LOGFILE(log->cLogFile, {"nOperation not recognized", num10(nOperation)});
        return;
    }
    if (logged)
        kit::LOGFILE(log->cLogFile, {name, "Socket handle:" + num10((long long)nSock)});
    switch (nOperation) {
    case FD_ACCEPT: target->OnAccept(); break;
    case FD_READ: target->OnRead(); break;
    case FD_WRITE:
        target->writable_ = true;
        target->OnWrite();
        break;
    case FD_CLOSE: target->OnClose(); break;
    case FD_CONNECT: target->OnConnect(nErrorCode); break;
    case FD_OOB: target->OnOOB(); break;
    }
}

std::string TSocket::GetData(rt::Site rt_site) {
    RT_FRAME("TSOCKET:GETDATA");
    char buf[k_recv_size];
    int n = closed_ ? SOCKET_ERROR : recv(sock_of(nSocket), buf, k_recv_size, 0);
    nRetCode = n == SOCKET_ERROR ? -1 : n;
    recv_error_ = n == SOCKET_ERROR ? (closed_ ? WSAENOTSOCK : WSAGetLastError()) : 0;
    std::string text = n > 0 ? std::string(buf, size_t(n)) : std::string();
    if (logging())
        kit::LOGFILE(cLogFile, {text});
    return text;
}

int TSocket::SendBin(const void *p, int nLen, rt::Site rt_site) {
    RT_FRAME("TSOCKET:SENDBIN", nLen);
    if (closed_ || !p || nLen < 0)
        return -1;
    int n = send(sock_of(nSocket), static_cast<const char *>(p), nLen, 0);
    return n == SOCKET_ERROR ? -1 : n;
}

size_t TSocket::SendData(std::string cData, rt::Site rt_site) {
    RT_FRAME("TSOCKET:SENDDATA", rt::secret(cData));
    const size_t nLen = cData.size();
    progress_tick_ = GetTickCount();
    if (lSending) {
        aBuffer.push_back(std::move(cData));
        return nLen;
    }
    auto keep = shared_from_this();
    struct Sending {
        TSocket &s;
        explicit Sending(TSocket &t) : s(t) { s.lSending = true; }
        ~Sending() { s.lSending = false; }
    } sending(*this);
    nSendError = 0;
    // The current text and how much of it has gone: offsets, not erasing, so a large text costs
    // one copy however many pieces it takes.
    std::string cur = std::move(cData);
    size_t off = 0;
    size_t nLeft = 0;
    long long nSent = 0;
    int nError = 0;
    RT_LOCALS(nLen, nLeft, nSent, nError);
    for (;;) {
        if (closed_) { // ended from a callback during the pass
            aBuffer.clear();
            break;
        }
        nLeft = cur.size() - off;
        if (nLeft > 0) {
            int n = send(sock_of(nSocket), cur.data() + off, int(std::min<size_t>(nLeft, k_send_max)), 0);
            nSent = n == SOCKET_ERROR ? -1 : n;
            if (n > 0)
                progress_tick_ = GetTickCount();
        }
        if (!another_pass(nLeft, nSent, !aBuffer.empty()))
            break;
        bool logged = false;
        if (logging()) {
            nError = WSAGetLastError();
            logged = true;
            kit::LOGFILE(cLogFile,
                         {"Sent:", std::to_string(nSent), "Len:", std::to_string(nLeft),
                          "Buffer Len:", std::to_string(aBuffer.size()), "Error:", std::to_string(nError)});
        }
        bool blocked = false;
        if (nLeft == 0 && !aBuffer.empty()) {
            cur = std::move(aBuffer.front());
            aBuffer.pop_front();
            off = 0;
        } else if (nSent != -1) {
            off += size_t(nSent);
        } else {
            if (!logged)
                nError = WSAGetLastError();
            if (nError != WSAEWOULDBLOCK) {
                nSendError = nError;
                break;
            }
            blocked = true;
        }
        // A blocked send sleeps on the queue until the write notification; a send that goes on
        // drains the queue every few pieces, which keeps windows alive at a fraction of the
        // cost of a drain per piece under Wine. The passes are counted across the calls: a long
        // text handed over in pieces drains as often as one handed over whole.
        if (blocked) {
            // Sleeps on the queue, serving it, until this socket may take data again.
            writable_ = false;
            kit::Wait w;
            w.until = [this] { return writable_ || closed_; };
            w.timeout_ms = k_blocked_wait_ms;
            if (RT_CALL(kit::wait(w)) == kit::WaitEnd::quit) {
                nSendError = WSAEINTR; // the program is ending
                break;
            }
        } else if (++passes_ % k_passes_per_drain == 0) {
            RT_CALL(kit::drain_messages());
        }
    }
    return nLen;
}

int TSocket::SendChunk(int nBlockSize, rt::Site rt_site) {
    RT_FRAME("TSOCKET:SENDCHUNK", nBlockSize);
    if (nBlockSize <= 0)
        nBlockSize = k_block_size;
    if (!hFile)
        return 0;
    std::string block(size_t(nBlockSize), '\0');
    size_t got = 0;
    RT_LOCALS(got);
    while (got < block.size()) {
        size_t n = hFile->read(block.data() + got, block.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    block.resize(got);
    if (got < size_t(nBlockSize)) {
        const unsigned long err = hFile->error();
        hFile.reset();
        if (err != 0) { // not the end of the file: what was read of this block stays back
            nFileError = err;
            return int(got);
        }
    }
    SendData(std::move(block));
    return int(got);
}

void TSocket::SendFile(const std::string &cFileName, int nBlockSize, rt::Site rt_site) {
    RT_FRAME("TSOCKET:SENDFILE", cFileName, nBlockSize);
    if (nBlockSize <= 0)
        nBlockSize = k_block_size;
    nFileError = 0;
    if (cFileName.empty() || GetFileAttributesA(cFileName.c_str()) == INVALID_FILE_ATTRIBUTES) {
        nFileError = ERROR_FILE_NOT_FOUND;
        return;
    }
    hFile = std::make_unique<rt::InFile>(cFileName);
    if (!hFile->is_open()) {
        nFileError = GetLastError();
        if (nFileError == 0)
            nFileError = ERROR_OPEN_FAILED;
        hFile.reset();
        return;
    }
    // A socket that is gone takes no more blocks.
    while (SendChunk(nBlockSize) == nBlockSize && !closed_) {
    }
    hFile.reset();
}

bool TSocket::Listen(rt::Site rt_site) {
    RT_FRAME("TSOCKET:LISTEN");
    return listen(sock_of(nSocket), nBackLog) == 0;
}

int TSocket::Connect(const std::string &cAddr, std::optional<int> nPortTo, rt::Site rt_site) {
    RT_FRAME("TSOCKET:CONNECT", cAddr, nPortTo);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(u_short(nPortTo.value_or(nPort)));
    // Read as the SMTP client checks it: decimal numbers ("010" is ten, not eight).
    std::uint32_t v = 0;
    a.sin_addr.s_addr = dotted_ipv4_value(cAddr, v) ? htonl(v) : INADDR_NONE;
    return connect(sock_of(nSocket), reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 ? 0 : -1;
}

int TSocket::Refresh(rt::Site rt_site) {
    RT_FRAME("TSOCKET:REFRESH");
    fd_set w;
    FD_ZERO(&w);
    FD_SET(sock_of(nSocket), &w);
    int r = select(0, nullptr, &w, nullptr, nullptr);
    return r == SOCKET_ERROR ? -1 : r;
}

// Each event's callback is a code block: the call takes no call site.
void TSocket::OnAccept(rt::Site rt_site) {
    RT_FRAME("TSOCKET:ONACCEPT");
    if (bAccept)
        RT_CALL(bAccept(*this));
}
void TSocket::OnRead(rt::Site rt_site) {
    RT_FRAME("TSOCKET:ONREAD");
    if (bRead)
        RT_CALL(bRead(*this));
}
void TSocket::OnWrite(rt::Site rt_site) {
    RT_FRAME("TSOCKET:ONWRITE");
    if (bWrite)
        RT_CALL(bWrite(*this));
}
void TSocket::OnClose(rt::Site rt_site) {
    RT_FRAME("TSOCKET:ONCLOSE");
    peer_closed_ = true;
    if (bClose)
        RT_CALL(bClose(*this));
}
void TSocket::OnConnect(int nError, rt::Site rt_site) {
    RT_FRAME("TSOCKET:ONCONNECT", nError);
    if (bConnect)
        RT_CALL(bConnect(*this, nError));
}
void TSocket::OnOOB(rt::Site rt_site) {
    RT_FRAME("TSOCKET:ONOOB");
    if (bOOB)
        RT_CALL(bOOB(*this));
}

std::string TSocket::ClientIP(rt::Site rt_site) {
    RT_FRAME("TSOCKET:CLIENTIP");
    sockaddr_in a{};
    int len = sizeof a;
    if (closed_ || getpeername(sock_of(nSocket), reinterpret_cast<sockaddr *>(&a), &len) != 0)
        return "0.0.0.0";
    return inet_ntoa(a.sin_addr);
}

std::string TSocket::local_ip() const {
    sockaddr_in a{};
    int len = sizeof a;
    if (closed_ || getsockname(sock_of(nSocket), reinterpret_cast<sockaddr *>(&a), &len) != 0 ||
        a.sin_family != AF_INET)
        return "";
    return inet_ntoa(a.sin_addr);
}

std::string SHOWIP(rt::Site rt_site) {
    RT_FRAME("SHOWIP");
    auto s = TSocket::New(2000);
    std::string ip = s->cIPAddr;
    s->End();
    return ip;
}

} // namespace smtp
