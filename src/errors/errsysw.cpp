/*
 * Installs the program's run-time error handler, which writes a text log of each fatal error and
 * shows a modal error dialog. ERRORSYS registers a callback that passes every error to
 * ERRORDIALOG. That function settles zero division and network open or lock errors at once, with
 * no log. For any other error it builds the log from machine values and the call chain, writes it
 * to the path SETERRORFILE returns, and offers Retry, Quit and Default. g_log_path is shared by
 * the handler, the "See Error" button and seterrorfile_args. Quit, a plain close, or Retry while
 * LWRUNNING is false ends the process through quit_sequence.
 */
#include "errors/errsysw.hpp"

#include <optional>

#include "kit/sys/machine.hpp"
#include "kit/sys/program.hpp"
#include "kit/sys/shell.hpp"
#include "kit/sys/strings.hpp"
#include "kit/sys/version.hpp"
#include "kit/ui/controls.hpp"
#include "kit/ui/dialog.hpp"
#include "kit/ui/gdi.hpp"
#include "kit/ui/running.hpp"
#include "rt/classes.hpp"
#include "rt/error.hpp"
#include "rt/exit.hpp"
#include "rt/file.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace {
std::string g_log_path = "error.log";
const rt::StaticsNote g_statics(g_log_path);

// Empty until set_facts_source fills it; ERRORDIALOG tests it on each error, so a source set
// between errors takes effect at the next one.
errsysw::FactsSource g_facts;

// No further program code runs: the exit procedures run and the process ends with code 1.
[[noreturn]] void quit_sequence() {
    kit::FREERESOURCES();
    rt::set_exit_code(1);
    kit::POSTQUITMESSAGE(0);
    rt::quit_request();
}

// Runs when writing the log raises an error: it opens its own frame and hands control to
// rt::break_guard, so ERRORDIALOG never resumes after a failed write.
[[noreturn]] void DOBREAK(RT_SITE) {
    RT_FRAME("DOBREAK");
    rt::break_guard();
}

// The error dialog; the result is absent after Quit or any other close. Its controls are laid
// out in units of two pixels.
std::optional<bool> show_dialog(const std::string &message, const std::vector<std::string> &stack_lines,
                                bool can_retry, bool can_default, int buttons, HBITMAP logo) {
    const bool nt = kit::ISWINNT();
    // The top of the button row in dialog units, taller on NT to match the taller dialog (350
    // against 300).
    const int row = nt ? 161 : 137;
    std::optional<bool> result;
    kit::TDialog dlg(0, 0, 450, nt ? 350 : 300, "Error " + kit::GETMODULEFILENAME(kit::GETINSTANCE()),
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    dlg.unit = 2;
    dlg.client_size = true;
    dlg.bPainted = [logo](HDC dc) {
        RT_BLOCK("(b)ERRORDIALOG");
        kit::DRAWBITMAP(dc, logo, 6, 6);
    };
    // Each button gets an action that stores its outcome in result and ends the dialog; result and
    // dlg are captured by reference, which holds because the modal Activate returns only after
    // End.
    auto close_with = [&](std::optional<bool> r) {
        return [&, r] {
            RT_BLOCK("(b)ERRORDIALOG");
            result = r;
            dlg.End();
        };
    };
    // The message spans columns 52 to 168 and rows 3 to 25, giving width 116 and height 22.
    kit::TSay::New(dlg, 3, 52, kit::OEMTOANSI(message), 168 - 52, 25 - 3, nullptr, true, CLR_INVALID, true);
    kit::TSay::New(dlg, 24, 6, "&Stack List", 0, 0);
    // The list would reach below the top of the buttons: it ends just above them instead.
    kit::TListBox::New(dlg, 33, 3, stack_lines, 220, std::min(nt ? 136 : 118, row - 33 - 3), 0);
    // Positions depend on the button count: with three, Retry sits at 43, Quit at 96 and Default
    // at 148; with two, Quit moves to 65 and the other button to 132 or 128, and Quit stops being
    // the default button.
    if (can_retry)
        kit::TButton::New(dlg, row, buttons == 2 ? 132 : 43, "&Retry", 30, 11, nullptr, close_with(true));
    kit::TButton::New(dlg, row, buttons == 2 ? 65 : 96, "&Quit", 30, 11, nullptr, close_with(std::nullopt),
                      buttons != 2);
    if (can_default)
        kit::TButton::New(dlg, row, buttons == 3 ? 148 : 128, "&Default", 30, 11, nullptr, close_with(false));
    // Opens Notepad on the current log path; SETERRORFILE with no argument only reads it.
    kit::TButton::New(dlg, 21, 175, "See Error", 46, 10, nullptr, [] {
        RT_BLOCK("(b)ERRORDIALOG");
        kit::WINEXEC("Notepad.exe " + SETERRORFILE());
    });
    dlg.Activate(true);
    return result;
}

rt::Value ERRORDIALOG(const rt::ErrorRecord &e, RT_SITE) {
    RT_FRAME("ERRORDIALOG", e);
    std::vector<std::string> aStack;
    std::string cErrorLog;
    int nButtons = 0;
    std::optional<bool> lResult;
    std::uintptr_t hLogo = 0;
    RT_LOCALS(aStack, cErrorLog, nButtons, lResult, hLogo);
    // Zero division yields 0 as the expression's value, with no log and no dialog.
    if (e.gencode == rt::EG_ZERODIV)
        return rt::Value(0);
    // Open errors with OS code 32 or 5, and append-lock errors, that allow a default set the
    // network-error flag and yield false.
    if (e.gencode == rt::EG_OPEN && (e.oscode == 32 || e.oscode == 5) && e.can_default) {
        rt::set_net_error(true);
        return rt::Value(false);
    }
    if (e.gencode == rt::EG_APPENDLOCK && e.can_default) {
        rt::set_net_error(true);
        return rt::Value(false);
    }
    // An error raised by the handler's own dialog code: the handler sits seven levels up.
    if (rt::proc_name(7).substr(0, 10) == "ERRORDIALO")
        quit_sequence();

    // Taken here, so depth 2 of the chain is the routine where the error arose.
    const std::vector<rt::FrameInfo> chain = rt::call_chain();
    const errsysw::LogHead head =
        errsysw::compose_head(g_facts ? g_facts() : errsysw::real_machine_facts(), e, chain);
    aStack = head.stack_lines;
    // The logo must outlive the dialog because the paint callback draws it; it is released only
    // after the dialog has closed.
    kit::FwBitmap logo(kit::FWBITMAP());
    hLogo = reinterpret_cast<std::uintptr_t>(logo.get());
    // Each allowed choice adds one button to Quit: Retry and Default both allowed give 3.
    nButtons = 1 + e.can_retry + e.can_default;
    errsysw::ProgramFacts program{rt::classes_in_use(), rt::NSTATICS(), kit::MEMUSED(), kit::MEMMAX()};
    cErrorLog = head.text + errsysw::compose_tail(chain, program);

    // A failure is ignored.
    rt::guard_errors([&] { rt::write_whole_file(SETERRORFILE(), cErrorLog); }, [] { DOBREAK(); });

    lResult = show_dialog(head.message, aStack, e.can_retry, e.can_default, nButtons, logo.get());
    logo.reset();
    hLogo = 0;
    // Retry gives true and Default gives false; both are returned to the run-time unless Retry is
    // chosen while LWRUNNING is false.
    if (!lResult || (*lResult && !kit::LWRUNNING()))
        quit_sequence();
    return rt::Value(*lResult);
}
} // namespace

void ERRORSYS() {
    // The handler's return value is what ERRORDIALOG returns for that error.
    rt::set_error_handler([](const rt::ErrorRecord &e) {
        RT_BLOCK("(b)ERRORSYS");
        return ERRORDIALOG(e);
    });
}

std::string seterrorfile_args(const std::vector<rt::Value> &args, rt::Site rt_site) {
    RT_FRAME("SETERRORFILE", args);
    std::string old = g_log_path;
    if (args.size() == 1 && args[0].type() == 'C')
        g_log_path = args[0].text();
    return old;
}

void ERRORLINK(rt::Site rt_site) { RT_FRAME("ERRORLINK"); }

namespace errsysw {

// The replaced source goes back to the caller, who can restore it later by passing it in again.
FactsSource set_facts_source(FactsSource source) {
    FactsSource old = std::move(g_facts);
    g_facts = std::move(source);
    return old;
}

} // namespace errsysw
