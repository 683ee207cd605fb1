// The fair reference of the SMTP bench: a bare Winsock client under the same Wine, which walks
// the sink through the envelope and then sends the message with blocking send calls in large
// pieces. Prints the DATA step (from the 354 to the reply to the end line) of each run. With a
// piece size and "notify" it sends as the client's socket does instead (see send_all), which
// shows what that mode costs under Wine.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_clock.hpp"

namespace {

void drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
}

// Notification mode: the socket is non-blocking and reports its events to a window, as the
// client's socket does; a send that would block waits on the queue, and every eighth send the
// queue is served.
HWND g_events = nullptr;
bool g_async = false;

bool send_all(SOCKET s, const char *p, size_t n, size_t piece) {
    unsigned sends = 0;
    while (n > 0) {
        int k = send(s, p, int(n < piece ? n : piece), 0);
        if (k == SOCKET_ERROR) {
            if (!g_async || WSAGetLastError() != WSAEWOULDBLOCK)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            drain();
            continue;
        }
        if (g_async && ++sends % 8 == 0)
            drain();
        p += k;
        n -= size_t(k);
    }
    return true;
}

// Reads until a reply's last line has come; its code, or "" when the connection failed.
std::string reply(SOCKET s) {
    std::string got;
    char buf[4096];
    for (;;) {
        size_t start = 0, eol;
        while ((eol = got.find("\r\n", start)) != std::string::npos) {
            if (eol - start >= 4 && got[start + 3] == ' ')
                return got.substr(start, 3);
            start = eol + 2;
        }
        int n = recv(s, buf, sizeof buf, 0);
        if (n == SOCKET_ERROR && g_async && WSAGetLastError() == WSAEWOULDBLOCK) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            drain();
            continue;
        }
        if (n <= 0)
            return "";
        got.append(buf, size_t(n));
    }
}

struct Run {
    bool ok = false;
    double ms = 0;
    unsigned long long cpu = 0;
};

Run once(int port, const std::string &msg, size_t piece) {
    Run r;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(u_short(port));
    a.sin_addr.s_addr = htonl(0x7F000001);
    if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || reply(s) != "220") {
        closesocket(s);
        return r;
    }
    auto command = [&](const std::string &line, const char *want) {
        return send_all(s, line.data(), line.size(), piece) && reply(s) == want;
    };
    if (command("EHLO bare.test\r\n", "250") && command("MAIL FROM:<from@x.test>\r\n", "250") &&
        command("RCPT TO:<to@x.test>\r\n", "250") && command("DATA\r\n", "354")) {
        if (g_events)
            g_async = WSAAsyncSelect(s, g_events, WM_USER + 1041, FD_READ | FD_WRITE | FD_CLOSE) == 0;
        const double t0 = now_ms();
        const unsigned long long c0 = cpu_ms();
        r.ok =
            send_all(s, msg.data(), msg.size(), piece) && send_all(s, ".\r\n", 3, piece) && reply(s) == "250";
        r.ms = now_ms() - t0;
        r.cpu = cpu_ms() - c0;
        command("QUIT\r\n", "221");
    }
    closesocket(s);
    g_async = false;
    return r;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bare_send MESSAGE-FILE SINK-PORT [RUNS [PIECE-BYTES [notify]]]\n");
        return 2;
    }
    const int port = std::atoi(argv[2]);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    const size_t piece = argc > 4 ? size_t(std::atol(argv[4])) : size_t(1) << 20;
    std::string msg;
    if (FILE *f = std::fopen(argv[1], "rb")) {
        std::fseek(f, 0, SEEK_END);
        msg.resize(size_t(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        msg.resize(std::fread(msg.data(), 1, msg.size(), f));
        std::fclose(f);
    } else {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    WSADATA w;
    WSAStartup(MAKEWORD(2, 2), &w);
    if (argc > 5 && std::string(argv[5]) == "notify")
        g_events = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    double best = 1e18;
    unsigned long long best_cpu = 0;
    for (int i = 0; i < runs; ++i) {
        Run r = once(port, msg, piece);
        if (!r.ok) {
            std::fprintf(stderr, "the sink did not take the message\n");
            return 1;
        }
        std::printf("bare_run_ms=%.0f cpu_ms=%llu\n", r.ms, r.cpu);
        if (r.ms < best) {
            best = r.ms;
            best_cpu = r.cpu;
        }
    }
    std::printf("bare_best_ms=%.0f bare_best_cpu_ms=%llu\n", best, best_cpu);
    WSACleanup();
    return 0;
}
