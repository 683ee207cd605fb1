// Shared by the socket and SMTP tests: running the message queue until something happened.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "kit/ui/pump.hpp"
#include "rt/text.hpp"
#include "smtp/tsocket.hpp"
#include "smtppeers.hpp"

namespace smtptest {

// Runs window messages until pred holds or ms pass; false on the time limit.
inline bool pump_until(const std::function<bool()> &pred, DWORD ms) {
    kit::Wait w;
    w.until = pred;
    w.timeout_ms = ms;
    return kit::wait(w) == kit::WaitEnd::done;
}

inline void pump_for(DWORD ms) {
    pump_until([] { return false; }, ms);
}

// Waits until the listener has had n bytes from the client.
inline bool server_has_bytes(int port, size_t n, DWORD ms = 10000) {
    return pump_until(
        [&] {
            std::string st = testsupport::SmtpPeers::status(port);
            size_t p = st.find("\"bytes\": ");
            return p != std::string::npos && std::strtoull(st.c_str() + p + 9, nullptr, 10) >= n;
        },
        ms);
}

// Wine takes whatever a send offers unless the socket's send buffer is small: then a peer that
// reads slowly makes sends fail with WSAEWOULDBLOCK.
inline void small_send_buffer(smtp::TSocket &s) {
    int size = 8192;
    setsockopt(SOCKET(s.nSocket), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&size), sizeof size);
}

// A loopback port nobody listens on: bound, read back, released.
inline int refused_port() {
    SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    bind(probe, reinterpret_cast<sockaddr *>(&a), sizeof a);
    int len = sizeof a;
    getsockname(probe, reinterpret_cast<sockaddr *>(&a), &len);
    closesocket(probe);
    return ntohs(a.sin_port);
}

inline std::string temp_path(const std::string &name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

} // namespace smtptest
