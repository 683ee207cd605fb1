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

double best_run(int rounds, const std::string &cmdline) {
    double best = 1e18;
    for (int r = 0; r < rounds; ++r) {
        double ms = run_ms(cmdline);
        best = ms < best ? ms : best;
    }
    return best;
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

    // Every start runs the version check before it acts on its command line.
    double start = best_run(5, quote(tovix_exe()) + " UNINSTALL");
    double bare = best_run(5, quote(helper_exe("bench_ref")) + " " + unique_token("none"));
    std::printf("start to end, UNINSTALL     %10.1f %10.1f %7.2f\n", start, bare, start / bare);
    std::printf("(reference for the start: a bare program that walks the windows once)\n");
    // From Windows 8 on the version API answers 6.2 and the check asks WMI: the same start with
    // the prefix reporting Windows 10 to tovix.exe alone.
    const char *key = "Software\\Wine\\AppDefaults\\tovix.exe";
    RegSetKeyValueA(HKEY_CURRENT_USER, key, "Version", REG_SZ, "win10", 6);
    double wmi = best_run(5, quote(tovix_exe()) + " UNINSTALL");
    RegDeleteTreeA(HKEY_CURRENT_USER, key);
    std::printf("the same as Windows 10 (WMI) %9.1f %10.1f %7.2f\n", wmi, bare, wmi / bare);
    return 0;
}
