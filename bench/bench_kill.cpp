// Times tovix.exe -K and -L against reference programs on windows of the fixture program.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "proc.hpp"

using namespace testsupport;

namespace {

// The fixture's windows: behind non-matching windows "other" on top, then n matching ones.
struct Windows {
    std::unique_ptr<Proc> fixture;
    Windows(const std::string &token, int n, int behind = 0) {
        std::string log = temp_path(token + ".log");
        std::string cl = quote(helper_exe("winfix")) + " " + quote(log);
        std::string top = token + (behind ? "other 0001" : " 0001");
        if (behind)
            cl += " \"" + std::to_string(behind) + "*close:show:" + token + "other\"";
        cl += " \"" + std::to_string(n) + "*close:show:" + token + "\"";
        fixture = std::make_unique<Proc>(cl);
        // The top window is made last.
        wait_until([&] { return FindWindowA("WinFix", top.c_str()) != nullptr; }, 300000);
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

// Best of rounds: the time to close n matching windows (behind non-matching ones).
double close_ms(int rounds, int n, int behind, bool tovix, const char *ref = "bench_ref") {
    double best = 1e18;
    for (int r = 0; r < rounds; ++r) {
        std::string t = unique_token("B");
        Windows w(t, n, behind);
        // " 0" is in every matching caption and in none of the others.
        std::string text = quote(t + " 0");
        std::string cl = tovix ? quote(tovix_exe()) + " -K " + text : quote(helper_exe(ref)) + " " + t + " 0";
        double ms = run_ms(cl);
        best = ms < best ? ms : best;
    }
    return best;
}

// Best of five runs of each of two command lines, taken in turns.
std::pair<double, double> best_of_five(const std::string &a, const std::string &b) {
    double ta = 1e18, tb = 1e18;
    for (int r = 0; r < 5; ++r) {
        ta = std::min(ta, run_ms(a + unique_token("N")));
        tb = std::min(tb, run_ms(b));
    }
    return {ta, tb};
}

} // namespace

int main() {
    const int rounds = 3;
    std::printf("%-36s %10s %10s %7s\n", "case", "tovix ms", "ref ms", "ratio");
    double t10 = 0, r10 = 0, t1000 = 0, r1000 = 0;
    for (int n : {10, 100, 1000}) {
        double t = close_ms(rounds, n, 0, true), r = close_ms(rounds, n, 0, false);
        std::printf("-K closing %-25d %10.1f %10.1f %7.2f\n", n, t, r, t / r);
        if (n == 10)
            t10 = t, r10 = r;
        if (n == 1000)
            t1000 = t, r1000 = r;
    }
    double ts = (t1000 - t10) / 990 * 1000, rs = (r1000 - r10) / 990 * 1000;
    std::printf("per closed window (slope 10..1000) %9.0f us %7.0f us %7.2f\n", ts, rs, ts / rs);
    // A closer that waits for each answer: what the synchronous close request costs by itself.
    double s10 = close_ms(rounds, 10, 0, false, "bench_refsync");
    double s1000 = close_ms(rounds, 1000, 0, false, "bench_refsync");
    double ss = (s1000 - s10) / 990 * 1000;
    std::printf("  against a synchronous closer    %9.0f us %7.0f us %7.2f\n", ts, ss, ts / ss);
    // 1,000 windows open: closing all of them against the synchronous closer, and closing none
    // (a text that no caption holds) against the start-up floor; both references keep a main
    // window shown minimised as tovix.exe does.
    std::printf("-K closing all of 1000 open          %10.1f %10.1f %7.2f   (synchronous closer)\n", t1000,
                s1000, t1000 / s1000);
    {
        std::string t = unique_token("BN");
        Windows w(t, 1000);
        auto [none, floor] =
            best_of_five(quote(tovix_exe()) + " -K NoMatch", quote(helper_exe("bench_refstart")));
        std::printf("-K closing none of 1000 open         %10.1f %10.1f %7.2f   (start-up floor)\n", none,
                    floor, none / floor);
    }
    for (int n : {10, 100, 1000}) {
        double t = close_ms(1, n, 1000, true), r = close_ms(1, n, 1000, false);
        std::printf("-K %4d behind 1000 others         %10.1f %10.1f %7.2f   %6.0f us per closed window\n", n,
                    t, r, t / r, t / n * 1000);
    }
    auto [start, ref] = best_of_five(quote(tovix_exe()) + " -K NoMatch", quote(helper_exe("bench_refstart")));
    std::printf("start-up, -K NoMatch                 %10.1f %10.1f %7.2f\n", start, ref, start / ref);
    // Every start checks the Windows version first. From Windows 8 on the version API answers 6.2
    // and the check asks WMI: the same start with the prefix reporting Windows 10 to tovix.exe.
    const char *key = "Software\\Wine\\AppDefaults\\tovix.exe";
    RegSetKeyValueA(HKEY_CURRENT_USER, key, "Version", REG_SZ, "win10", 6);
    double wmi = 1e18;
    for (int r = 0; r < 5; ++r) {
        double ms = run_ms(quote(tovix_exe()) + " -K NoMatch" + unique_token("W"));
        wmi = ms < wmi ? ms : wmi;
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, key);
    std::printf("start-up as Windows 10 (WMI check)   %10.1f %10.1f %7.2f\n", wmi, ref, wmi / ref);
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
    std::printf("-L with 100 windows open             %10.1f %10.1f %7.2f\n", list, walk, list / walk);
    std::printf("(references: -K posts the close request to each window and waits until all are gone;\n"
                " the synchronous closer sends it to each in turn and waits for the answer;\n"
                " start-up does OLE, one minimised window and one walk; -L one walk, nothing to close)\n");
    return 0;
}
