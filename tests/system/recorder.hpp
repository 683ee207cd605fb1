// A recording HTTP server on 127.0.0.1 for the browser tests: it keeps every request it gets,
// byte for byte, and answers each with a small page. It runs on a thread of its own, so that the
// test's GUI thread can wait in the browser window's loop meanwhile.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace browsertest {

// One parsed request. The method and path are the first two space-separated words of the request
// line. The head runs from the request line through the CRLF that ends the last header, without
// the blank line. The body is everything read after that blank line.
struct Request {
    std::string method, path, head, body;
};

class Recorder {
public:
    // Binding to loopback port 0 lets the system choose a free port, and getsockname reads it
    // back. The serving thread starts only after listen, so its first accept already has a
    // listening socket.
    Recorder() {
        WSADATA wd;
        WSAStartup(MAKEWORD(2, 2), &wd);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        int n = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &n);
        port_ = ntohs(a.sin_port);
        listen(listener_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    // Closing the listener makes a blocked accept return INVALID_SOCKET, so serve returns and join
    // can finish. WSACleanup comes last, once the thread has stopped using sockets.
    ~Recorder() {
        stop_ = true;
        closesocket(listener_);
        thread_.join();
        WSACleanup();
    }
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    int port() const { return port_; }
    std::string url(const std::string &path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Waits up to ms for the n-th request (from 1); false when it did not come.
    bool wait_requests(size_t n, int ms) {
        std::unique_lock<std::mutex> lock(m_);
        // The predicate also counts requests that arrived before the wait began, and it absorbs
        // spurious wakeups. wait_for returns the predicate's last value, so the result is false
        // only if fewer than n requests arrived in time.
        return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return requests_.size() >= n; });
    }
    // Returns a copy taken under the lock, so the caller can read it while the serving thread
    // keeps appending.
    std::vector<Request> requests() {
        std::lock_guard<std::mutex> lock(m_);
        return requests_;
    }

private:
    // The search runs on a lowercased copy, so name must be given in lower case, but the value is
    // cut from the original head and keeps its case. The key starts with CRLF, which every header
    // line follows, and the head's final CRLF ends the last value. For example,
    // "...\r\nContent-Length: 12\r\n" with "content-length" gives "12". A missing header gives "".
    // Only leading spaces are removed.
    static std::string header_value(const std::string &head, const std::string &name) {
        std::string lower = head;
        for (char &c : lower)
            c = char(tolower(static_cast<unsigned char>(c)));
        std::string key = "\r\n" + name + ":";
        size_t p = lower.find(key);
        if (p == std::string::npos)
            return "";
        p += key.size();
        size_t e = head.find("\r\n", p);
        std::string v = head.substr(p, e - p);
        while (!v.empty() && v.front() == ' ')
            v.erase(0, 1);
        return v;
    }

    // Connections are served one at a time; others wait in the listen backlog of 8 until handle
    // returns and the socket is closed.
    void serve() {
        while (!stop_) {
            SOCKET s = accept(listener_, nullptr, nullptr);
            if (s == INVALID_SOCKET)
                return;
            handle(s);
            closesocket(s);
        }
    }

    void handle(SOCKET s) {
        // If a client stops sending, recv fails after 5 s, so the serving thread cannot stay
        // blocked on one connection.
        DWORD ms = 5000;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&ms), sizeof ms);
        std::string in;
        char buf[4096];
        size_t end;
        // Reads until the blank line that ends the headers. A connection that closes or times out
        // before that is dropped without being recorded.
        while ((end = in.find("\r\n\r\n")) == std::string::npos) {
            int n = recv(s, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            in.append(buf, size_t(n));
        }
        Request r;
        r.head = in.substr(0, end + 2);
        std::string rest = in.substr(end + 4);
        size_t sp1 = r.head.find(' '), sp2 = r.head.find(' ', sp1 + 1);
        r.method = r.head.substr(0, sp1);
        r.path = r.head.substr(sp1 + 1, sp2 - sp1 - 1);
        // atoi of a missing header's "" gives 0, so no further body is read. With Content-Length
        // 12 and 5 body bytes already read, recv continues until 12 or more bytes are held. Bytes
        // beyond want that came in the same recv are kept in the body.
        size_t want = size_t(atoi(header_value(r.head, "content-length").c_str()));
        while (rest.size() < want) {
            int n = recv(s, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            rest.append(buf, size_t(n));
        }
        r.body = rest;
        {
            std::lock_guard<std::mutex> lock(m_);
            requests_.push_back(r);
        }
        // Waiters are notified after the lock is released, so wait_requests sees the new size as
        // soon as it wakes.
        cv_.notify_all();
        const std::string page = "<html><body><p>recorded</p></body></html>";
        // Content-Length plus Connection: close mark the reply as complete. serve closes the
        // socket once handle returns.
        std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
            std::to_string(page.size()) + "\r\n\r\n" + page;
        send(s, reply.data(), int(reply.size()), 0);
    }

    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    // This is atomic because the destructor writes it on another thread while serve reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Request> requests_;
};

} // namespace browsertest
