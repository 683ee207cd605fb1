// Shared by the socket and SMTP tests: running the message queue until something happened.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "rt/text.hpp"
#include "smtp/tsocket.hpp"
#include "smtppeers.hpp"

namespace smtptest {

// Runs window messages until pred holds or ms pass; false on the time limit.
inline bool pump_until(const std::function<bool()> &pred, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (pred())
            return true;
        if (GetTickCount() - start > ms)
            return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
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

inline std::string temp_path(const std::string &name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

} // namespace smtptest
