// The DATA step through TSmtp to a loopback sink, and the processor time of a send held back by
// a slow reader. Started by bench/smtp_bench.sh with the SMTP peers up; prints key=value lines.
#include <windows.h>

#include <cstdio>
#include <string>

#include "kit/pump.hpp"
#include "kit/window.hpp"
#include "rt/text.hpp"
#include "smtp/tsmtp.hpp"
#include "smtppeers.hpp"

namespace {

unsigned long long cpu_ms() {
    FILETIME c, e, k, u;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
    auto t = [](FILETIME f) { return (unsigned long long)f.dwHighDateTime << 32 | f.dwLowDateTime; };
    return (t(k) + t(u)) / 10000;
}

struct Result {
    bool ok = false;
    DWORD ms = 0;
    unsigned long long cpu = 0;
};

// One whole dialogue, from SendMail to its report.
Result send(int port, const std::string &body, bool small_buffer) {
    auto o = smtp::TSmtp::New("127.0.0.1", port);
    o->cClient = "bench.test";
    if (small_buffer) {
        int size = 8192;
        setsockopt(SOCKET(o->oSocket->nSocket), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&size),
                   sizeof size);
    }
    Result r;
    bool ended = false;
    o->bDone = [&] { ended = r.ok = true; };
    o->bFailure = [&](smtp::TSocket *, int, const std::string &) {
        ended = true;
        std::fprintf(stderr, "failure: %s\n", o->cError.c_str());
    };
    const unsigned long long c0 = cpu_ms();
    const DWORD t0 = GetTickCount();
    o->SendMail("from@x.test", {"to@x.test"}, body);
    kit::Wait w;
    w.until = [&] { return ended; };
    kit::wait(w);
    r.ms = GetTickCount() - t0;
    r.cpu = cpu_ms() - c0;
    return r;
}

int bench(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: smtp_bench MESSAGE-FILE SINK-PORT\n");
        return 2;
    }
    std::string body;
    if (!rt::read_whole_file(argv[1], body)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const int sink = std::atoi(argv[2]);
    DWORD best = 0xFFFFFFFF;
    for (int i = 0; i < 3; ++i) {
        Result r = send(sink, body, false);
        if (!r.ok)
            return 1;
        best = r.ms < best ? r.ms : best;
        std::printf("tovix_run_ms=%lu cpu_ms=%llu\n", (unsigned long)r.ms, r.cpu);
    }
    std::printf("tovix_best_ms=%lu\n", (unsigned long)best);
    int slow = testsupport::SmtpPeers::open(R"({"slow": {"rcvbuf": 4096, "chunk": 16384, "delay_ms": 4}, "record": false})");
    // Cut at a line end: the content must be in SMTP form.
    Result r = send(slow, body.substr(0, body.find("\r\n", 8000000) + 2), true);
    if (!r.ok)
        return 1;
    std::printf("slow_ms=%lu slow_cpu_ms=%llu\n", (unsigned long)r.ms, r.cpu);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    int rc = 1;
    auto w = kit::TWindow::New("Tovix SMTP bench", WS_OVERLAPPEDWINDOW);
    w->bInit = [&] {
        rc = bench(argc, argv);
        w->End();
    };
    w->Activate("ICONIZED");
    return rc;
}
