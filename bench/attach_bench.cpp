// One file sent as an attachment through TSmtp to a loopback sink, a number of times; prints the
// time of each dialogue, the best, and the process's peak memory. Started by bench/run.sh attach
// with the SMTP peers up.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "kit/ui/window.hpp"
#include "smtp/tsmtp.hpp"

namespace {

// Builds a new TSmtp for each call and sends the file as its one attachment; ms gets the wall time
// from SendMail to the end of the dialogue, and the result is true only when bDone ran, false when
// bFailure ended it.
bool send_once(int port, const std::string &path, DWORD &ms) {
    auto o = smtp::TSmtp::New("127.0.0.1", port);
    o->cClient = "bench.test";
    o->nStepTimeOut = 120000;
    bool ended = false, ok = false;
    o->bDone = [&] { ended = ok = true; };
    o->bFailure = [&](smtp::TSocket *, int, const std::string &) {
        ended = true;
        std::fprintf(stderr, "failure: %s\n", o->cError.c_str());
    };
    const DWORD t0 = GetTickCount();
    o->SendMail("from@x.test", {"to@x.test"}, "The file.", "bench", {path});
    // ended is only set by the callbacks, so the loop dispatches whatever is queued and, while
    // they have not ended the dialogue, sleeps up to 100 ms or until new input arrives rather than
    // spinning.
    while (!ended) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (!ended)
            MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    // Unsigned subtraction keeps the span right even if the tick count wraps between t0 and here;
    // the value has only GetTickCount's coarse resolution.
    ms = GetTickCount() - t0;
    return ok;
}

void print_memory(const char *when) {
    PROCESS_MEMORY_COUNTERS pm{};
    pm.cb = sizeof pm;
    GetProcessMemoryInfo(GetCurrentProcess(), &pm, sizeof pm);
    std::printf("%s_peak_working_set_kb=%lu %s_peak_pagefile_kb=%lu\n", when,
                (unsigned long)(pm.PeakWorkingSetSize / 1024), when,
                (unsigned long)(pm.PeakPagefileUsage / 1024));
}

int bench(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: attach_bench FILE SINK-PORT RUNS\n");
        return 2;
    }
    const std::string path = argv[1];
    const int port = std::atoi(argv[2]), runs = std::atoi(argv[3]);
    print_memory("start");
    // Starts at the largest DWORD so the first run always replaces it; with RUNS of 0 or less that
    // value is what gets printed as the best.
    DWORD best = 0xFFFFFFFF;
    for (int i = 0; i < runs; ++i) {
        DWORD ms = 0;
        if (!send_once(port, path, ms))
            return 1;
        best = ms < best ? ms : best;
        std::printf("tovix_run_ms=%lu\n", (unsigned long)ms);
    }
    std::printf("tovix_best_ms=%lu\n", (unsigned long)best);
    print_memory("end");
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    int rc = 1;
    auto w = kit::TWindow::New("Tovix attachment bench", WS_OVERLAPPEDWINDOW);
    w->bInit = [&] {
        rc = bench(argc, argv);
        w->End();
    };
    w->Activate("ICONIZED");
    return rc;
}
