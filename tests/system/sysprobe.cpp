// Test helper: writes what fwvarie reports about this Windows, one "name=value" line each.
//   sysprobe.exe OUTFILE
// The tests start it under the Windows versions they set for it.
#include <cstdio>
#include <string>

#include "kit/version.hpp"
#include "rt/args.hpp"
#include "rt/automation_error.hpp"
#include "rt/exit.hpp"
#include "system/fwvarie.hpp"

int main() {
    rt::init_args();
    rt::init_ole();
    std::string out;
    auto line = [&](const char *name, const std::string &value) {
        out += std::string(name) + "=" + value + "\n";
    };
    auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    try {
        line("winver", "[" + QELWINVER() + "]");
        line("iswinhigh11", flag(ISWINHIGH("11.0")));
        line("iswinhigh52", flag(ISWINHIGH("5.2")));
    } catch (const rt::AutomationError &e) {
        line("error", e.what());
    }
    line("iswin7", flag(ISWIN7()));
    line("iswin8", flag(ISWIN8()));
    line("iswinxp", flag(kit::ISWINXP()));
    line("iswin95", flag(kit::ISWIN95()));
    line("isxpmode", flag(ISXPMODE()));
    line("iswts", flag(ISWTSENABLED()));
    line("realwindir", REALWINDIR());
    line("windir", kit::GETWINDIR());
    if (FILE *f = std::fopen(rt::arg(1).c_str(), "wb")) {
        std::fputs(out.c_str(), f);
        std::fclose(f);
    }
    rt::quit(0);
}
