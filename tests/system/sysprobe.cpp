// Test helper: writes what the system functions report, one "name=value" line each.
//   sysprobe.exe OUTFILE              the Windows version and environment; with TVX_PROBE_WGET
//                                     set, also DOWNWGET of that address
//   sysprobe.exe OUTFILE internetst   the connection test and QELINTERNET("localhost")
// The tests start it under the Windows versions and DLL settings they give it.
#include <cstdio>
#include <string>

#include "kit/sys/version.hpp"
#include "rt/args.hpp"
#include "rt/automation_error.hpp"
#include "rt/env.hpp"
#include "rt/error.hpp"
#include "rt/exit.hpp"
#include "system/fwie.hpp"
#include "system/fwvarie.hpp"

namespace {
std::string out;
void line(const char *name, const std::string &value) {
    out += std::string(name) + "=" + value + "\n";
}
std::string flag(bool b) {
    return b ? "1" : "0";
}

void version_probe() {
    // An automation failure is reported and leaves the version lines out.
    rt::set_error_handler([](const rt::ErrorRecord &e) -> rt::Value {
        line("error", e.description.value_or(""));
        rt::break_guard();
    });
    rt::guard([] {
        line("winver", "[" + QELWINVER() + "]");
        line("iswinhigh11", flag(ISWINHIGH("11.0")));
        line("iswinhigh52", flag(ISWINHIGH("5.2")));
    });
    line("iswin7", flag(ISWIN7()));
    line("iswin8", flag(ISWIN8()));
    line("iswinxp", flag(kit::ISWINXP()));
    line("iswin95", flag(kit::ISWIN95()));
    line("isxpmode", flag(ISXPMODE()));
    line("iswts", flag(ISWTSENABLED()));
    line("realwindir", REALWINDIR());
    line("windir", kit::GETWINDIR());
    std::string url = rt::env("TVX_PROBE_WGET");
    if (!url.empty())
        line("downwget", std::to_string(DOWNWGET(url)));
}

void internet_probe() {
    std::uint32_t flags = 0;
    std::optional<bool> st = INTERNETST(&flags);
    line("internetst", st ? flag(*st) : "none");
    std::string ip = "unset";
    line("qelinternet", flag(QELINTERNET("localhost", &ip)));
    line("ip", ip);
}
} // namespace

int main() {
    rt::init_args();
    rt::init_ole();
    if (rt::arg(2) == "internetst")
        internet_probe();
    else
        version_probe();
    if (FILE *f = std::fopen(rt::arg(1).c_str(), "wb")) {
        std::fputs(out.c_str(), f);
        std::fclose(f);
    }
    rt::quit(0);
}
