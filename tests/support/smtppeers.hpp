// The tests' SMTP peers (tests/support/smtpserver.py, started by with_smtp_peers.sh): a
// recording server that misbehaves on cue and Debian's aiosmtpd, reached through the control
// port in TOVIX_SMTPREC. Blocking sockets: this is test code, not the program's.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace testsupport {

class SmtpPeers {
public:
    static bool available() { return std::getenv("TOVIX_SMTPREC") != nullptr; }

    // A recording listener with the behaviour in json; its port, 0 on failure.
    static int open(const std::string &json) { return port_of(ask("OPEN " + json)); }
    static int aiosmtpd(const std::string &json) { return port_of(ask("AIOSMTPD " + json)); }
    static std::string status(int port) { return ask("STATUS " + std::to_string(port)); }
    // Every byte the client sent to that listener.
    static std::string record(int port) { return ask("RECORD " + std::to_string(port), true); }
    static std::string message(int port, int i) {
        return ask("MESSAGE " + std::to_string(port) + " " + std::to_string(i), true);
    }
    // The i-th message as Python's email package reads it back (tests/support/mailparse.py).
    static std::string parse(int port, int i) {
        return ask("PARSE " + std::to_string(port) + " " + std::to_string(i), true);
    }
    static void close(int port) { ask("CLOSE " + std::to_string(port)); }

    // One control command: its answer line, or (with raw) the bytes that follow it.
    static std::string ask(const std::string &line, bool raw = false) {
        const char *p = std::getenv("TOVIX_SMTPREC");
        if (!p)
            return "";
        WSADATA wd;
        WSAStartup(MAKEWORD(2, 2), &wd);
        std::string out;
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(u_short(std::atoi(p)));
        a.sin_addr.s_addr = inet_addr("127.0.0.1");
        if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
            std::string msg = line + "\n";
            send(s, msg.data(), int(msg.size()), 0);
            std::string got;
            char buf[65536];
            size_t want = std::string::npos;
            for (;;) {
                size_t nl = got.find('\n');
                if (nl != std::string::npos) {
                    if (!raw) {
                        out = got.substr(0, nl);
                        break;
                    }
                    if (want == std::string::npos) {
                        size_t sp = got.find(' ');
                        want = sp < nl ? std::strtoul(got.c_str() + sp + 1, nullptr, 10) : 0;
                    }
                    if (got.size() - nl - 1 >= want) {
                        out = got.substr(nl + 1, want);
                        break;
                    }
                }
                int n = recv(s, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                got.append(buf, size_t(n));
            }
        }
        closesocket(s);
        WSACleanup();
        return out;
    }

private:
    static int port_of(const std::string &answer) {
        return answer.rfind("PORT ", 0) == 0 ? std::atoi(answer.c_str() + 5) : 0;
    }
};

} // namespace testsupport
