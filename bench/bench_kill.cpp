// Times tovix.exe -K and -L against the reference program on windows of the fixture program.
#include <cstdio>
#include <vector>

#include "proc.hpp"

using namespace testsupport;

namespace {

struct Windows {
    std::unique_ptr<Proc> fixture;
    std::vector<std::string> captions;
    Windows(const std::string &token, int n) {
        std::string log = temp_path(token + ".log");
        std::string cl = quote(helper_exe("winfix")) + " " + quote(log);
        for (int i = 0; i < n; ++i) {
            captions.push_back(token + " " + std::to_string(i));
            cl += " \"close:show:" + captions.back() + "\"";
        }
        fixture = std::make_unique<Proc>(cl);
        wait_until([&] {
            for (auto &c : captions)
                if (!FindWindowA("WinFix", c.c_str()))
                    return false;
            return true;
        }, 60000);
    }
};

double run_ms(const std::string &cmdline) {
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    Proc p(cmdline);
    p.wait(600000);
    QueryPerformanceCounter(&b);
    return double(b.QuadPart - a.QuadPart) * 1000.0 / double(f.QuadPart);
}

double best_of(int rounds, int n, bool tovix) {
    double best = 1e18;
    for (int r = 0; r < rounds; ++r) {
        std::string t = unique_token("B");
        Windows w(t, n);
        std::string cl = tovix ? quote(tovix_exe()) + " -K " + t : quote(helper_exe("bench_ref")) + " " + t;
        double ms = run_ms(cl);
        best = ms < best ? ms : best;
    }
    return best;
}

} // namespace

int main() {
    const int rounds = 3;
    std::printf("%-28s %10s %10s %7s\n", "case", "tovix ms", "ref ms", "ratio");
    for (int n : {1, 10, 100}) {
        double t = best_of(rounds, n, true), r = best_of(rounds, n, false);
        std::printf("-K closing %-17d %10.1f %10.1f %7.2f\n", n, t, r, t / r);
    }
    double list = 1e18, walk = 1e18;
    for (int r = 0; r < rounds; ++r) {
        std::string t = unique_token("BL");
        Windows w(t, 100);
        std::string file = temp_path(t + ".txt");
        double ms = run_ms(quote(tovix_exe()) + " -L " + quote(file) + " " + t);
        DeleteFileA(file.c_str());
        list = ms < list ? ms : list;
        ms = run_ms(quote(helper_exe("bench_ref")) + " " + t + "-matches-nothing");
        walk = ms < walk ? ms : walk;
    }
    std::printf("-L with 100 windows open    %10.1f %10.1f %7.2f\n", list, walk, list / walk);
    std::printf("(reference for -L: one walk over the same windows, nothing to close)\n");
    return 0;
}
