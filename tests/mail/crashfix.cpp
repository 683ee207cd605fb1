// A build of the program that can end abnormally: "crashfix CRASH" starts like tovix.exe, runs
// the first step of MAIN and then faults, so the program's own error handler writes the error
// log of this file. "crashfix SPLIT" runs out of memory while the mail front end splits a mailer
// setup string (LISTASARRAY), "crashfix PASSWORD" while the kit makes a password field
// (TGET:NEW): their logs show what those frames hold. Any other command line is tovix.exe's own
// run.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/tovix.hpp"
#include "errors/errsysw.hpp"
#include "kit/sys/program.hpp"
#include "kit/ui/dialog.hpp"
#include "mail/fwmail.hpp"
#include "mail/fwmail_setup.hpp"
#include "rt/args.hpp"
#include "rt/exit.hpp"
#include "rt/fault.hpp"
#include "rt/frame.hpp"

namespace {
// The routine in which the next allocation fails, once it has registered this many variables.
const char *g_fail_in = nullptr;
size_t g_fail_vars = 0;

void CRASHNOW() {
    RT_FRAME("CRASHNOW");
    RT_LINE();
    *static_cast<volatile int *>(nullptr) = 1;
}
} // namespace

void *operator new(std::size_t n) {
    if (g_fail_in) {
        rt::Frame *f = rt::top_frame();
        if (f && std::strcmp(f->name, g_fail_in) == 0 && f->vars.size() >= g_fail_vars) {
            g_fail_in = nullptr;
            throw std::bad_alloc();
        }
    }
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    rt::init_args();
    rt::init_faults();
    ERRORSYS();
    rt::init_ole();
    rt::add_exit_proc(EXITAPP);
    INITAPP();
    kit::init_kit();
    const std::string how = rt::arg(1);
    if (how == "CRASH") {
        RT_FRAME("MAIN");
        CHECKERRLOG();
        CRASHNOW();
    } else if (how == "SPLIT") {
        RT_FRAME("MAIN");
        CHECKERRLOG();
        const std::string cSmtp = "SMTP|Me <me@mail.example>|127.0.0.1|25|.T.|alice|" +
                                  fwmail::encode_password("Sw0rdf1sh") + "|.F.";
        MailRows aTo = {{"Ann", "ann@mail.example"}}, aFiles;
        g_fail_vars = 2;
        g_fail_in = "LISTASARRAY";
        QELSENDMAIL("Subject", "Body", aTo, aFiles, false, cSmtp, "crashfix");
    } else if (how == "PASSWORD") {
        RT_FRAME("MAIN");
        CHECKERRLOG();
        kit::TDialog oDlg(0, 0, 200, 100, "crashfix", WS_POPUP | WS_CAPTION);
        g_fail_vars = 5;
        g_fail_in = "TGET:NEW";
        kit::TGet::New(oDlg, 5, 5, "Sw0rdf1sh", 100, 12, nullptr, true);
    } else {
        MAIN();
    }
    rt::quit(0);
}
