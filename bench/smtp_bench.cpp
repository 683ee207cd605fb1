// The DATA step through TSmtp to a loopback sink, the memory one dialogue takes, and the
// processor time of a send held back by a slow reader. Started by bench/run.sh smtp with the
// SMTP peers up; prints key=value lines.
//   smtp_bench MESSAGE-FILE SINK-PORT          the DATA step, best of three; the slow reader
//   smtp_bench MESSAGE-FILE SINK-PORT memory   one dialogue: the memory it adds
//   smtp_bench assembly                         reply assembly fed one byte per read
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/pump.hpp"
#include "kit/ui/window.hpp"
#include "smtp/tsmtp.hpp"
#include "smtppeers.hpp"

#include "bench_clock.hpp"

namespace {

PROCESS_MEMORY_COUNTERS memory() {
    PROCESS_MEMORY_COUNTERS pm{};
    pm.cb = sizeof pm;
    GetProcessMemoryInfo(GetCurrentProcess(), &pm, sizeof pm);
    return pm;
}

struct Result {
    bool ok = false;
    double ms = 0;      // the whole dialogue
    double data_ms = 0; // from the 354 to the reply to the end line
    unsigned long long cpu = 0, data_cpu = 0;
};

// One whole dialogue, from SendMail to its report. The DATA step is timed around the socket's
// read callback: the 354 starts it, the reply that moves the dialogue on from ST_SENT ends it.
Result send(int port, std::string body, bool small_buffer) {
    auto o = smtp::TSmtp::New("127.0.0.1", port);
    o->cClient = "bench.test";
    if (small_buffer) {
        int size = 8192;
        setsockopt(SOCKET(o->oSocket->nSocket), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&size),
                   sizeof size);
    }
    Result r;
    double t_data = 0;
    unsigned long long c_data = 0;
    auto read = o->oSocket->bRead;
    o->oSocket->bRead = [&, read](smtp::TSocket &s) {
        const int before = o->nStatus;
        if (before == smtp::ST_DATA && t_data == 0) {
            t_data = now_ms();
            c_data = cpu_ms();
        }
        read(s);
        if (before == smtp::ST_SENT && o->nStatus != smtp::ST_SENT) {
            r.data_ms = now_ms() - t_data;
            r.data_cpu = cpu_ms() - c_data;
        }
    };
    bool ended = false;
    o->bDone = [&] { ended = r.ok = true; };
    o->bFailure = [&](smtp::TSocket *, int, const std::string &) {
        ended = true;
        std::fprintf(stderr, "failure: %s\n", o->cError.c_str());
    };
    const unsigned long long c0 = cpu_ms();
    const double t0 = now_ms();
    o->SendMail("from@x.test", {"to@x.test"}, std::move(body));
    kit::Wait w;
    w.until = [&] { return ended; };
    kit::wait(w);
    r.ms = now_ms() - t0;
    r.cpu = cpu_ms() - c0;
    return r;
}

// The file read into a text of its exact size: no growth that would raise the peak before the
// dialogue starts.
bool read_exact(const char *path, std::string &out) {
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    std::fseek(f, 0, SEEK_END);
    out.resize(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    out.resize(std::fread(out.data(), 1, out.size(), f));
    std::fclose(f);
    return true;
}

// Reply assembly, one byte per read: the cost per byte of a line ten times longer. Scanning
// only what is new keeps it near 1; scanning all that is kept would make it near 10.
int assembly() {
    auto per_byte_ns = [](size_t line) {
        const std::string reply = "250 " + std::string(line - 6, 'x') + "\r\n";
        const int rounds = int(4000000 / line);
        const double t0 = now_ms();
        for (int i = 0; i < rounds; ++i) {
            std::string received;
            std::vector<std::string> lines;
            smtp::ReplyProgress progress;
            for (size_t j = 0; j < reply.size(); ++j)
                smtp::assemble_reply(received, lines, progress, std::string_view(reply).substr(j, 1));
        }
        return (now_ms() - t0) * 1e6 / (double(rounds) * double(reply.size()));
    };
    const double short_ns = per_byte_ns(400), long_ns = per_byte_ns(4000);
    std::printf("assembly_ns_per_byte_400=%.1f assembly_ns_per_byte_4000=%.1f ratio=%.2f\n", short_ns,
                long_ns, long_ns / short_ns);
    return 0;
}

int bench(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "assembly") == 0)
        return assembly();
    if (argc < 3) {
        std::fprintf(stderr, "usage: smtp_bench MESSAGE-FILE SINK-PORT [memory]\n");
        return 2;
    }
    std::string body;
    if (!read_exact(argv[1], body)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const int sink = std::atoi(argv[2]);
    if (argc > 3 && std::strcmp(argv[3], "memory") == 0) {
        // The caller holds the text; what the dialogue takes on top of that is its own.
        const PROCESS_MEMORY_COUNTERS m0 = memory();
        const size_t size = body.size();
        // Handed over as the program's own callers hand it: a text made for the call.
        Result r = send(sink, std::move(body), false);
        if (!r.ok)
            return 1;
        const PROCESS_MEMORY_COUNTERS m1 = memory();
        std::printf("body_kb=%lu working_set_before_kb=%lu peak_before_kb=%lu peak_kb=%lu dialogue_kb=%lu\n",
                    (unsigned long)(size / 1024), (unsigned long)(m0.WorkingSetSize / 1024),
                    (unsigned long)(m0.PeakWorkingSetSize / 1024),
                    (unsigned long)(m1.PeakWorkingSetSize / 1024),
                    (unsigned long)((m1.PeakWorkingSetSize - m0.WorkingSetSize) / 1024));
        return 0;
    }
    Result best;
    best.data_ms = 1e18;
    for (int i = 0; i < 3; ++i) {
        Result r = send(sink, body, false);
        if (!r.ok)
            return 1;
        std::printf("tovix_run_ms=%.0f cpu_ms=%llu data_ms=%.0f data_cpu_ms=%llu\n", r.ms, r.cpu, r.data_ms,
                    r.data_cpu);
        if (r.data_ms < best.data_ms)
            best = r;
    }
    std::printf("tovix_best_ms=%.0f\n", best.ms);
    std::printf("tovix_data_best_ms=%.0f tovix_data_best_cpu_ms=%llu\n", best.data_ms, best.data_cpu);
    int slow = testsupport::SmtpPeers::open(
        R"({"slow": {"rcvbuf": 4096, "chunk": 16384, "delay_ms": 4}, "record": false})");
    // Cut at a line end: the content must be in SMTP form.
    Result r = send(slow, body.substr(0, body.find("\r\n", 8000000) + 2), true);
    if (!r.ok)
        return 1;
    std::printf("slow_ms=%.0f slow_cpu_ms=%llu\n", r.ms, r.cpu);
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
