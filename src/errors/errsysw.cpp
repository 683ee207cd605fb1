#include "errors/errsysw.hpp"

#include <optional>

#include "kit/errdlg.hpp"
#include "kit/running.hpp"
#include "kit/sysinfo.hpp"
#include "kit/version.hpp"
#include "rt/classes.hpp"
#include "rt/error.hpp"
#include "rt/exit.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"

namespace {
std::string g_log_path = "error.log";
const rt::StaticsNote g_statics(1); // the log path

errsysw::FactsSource g_facts;

// Positions of the dialog are in layout units of two pixels.
constexpr int u(int units) { return units * 2; }

// No further program code runs: the exit procedures run and the process ends with code 1.
[[noreturn]] void quit_sequence() {
    kit::FREERESOURCES();
    rt::set_exit_code(1);
    kit::POSTQUITMESSAGE(0);
    rt::quit_request();
}

[[noreturn]] void DOBREAK() { rt::break_guard(); }

// The error dialog; the result is absent after Quit or any other close.
std::optional<bool> show_dialog(const std::string &message, const std::vector<std::string> &stack_lines,
                                bool can_retry, bool can_default, HBITMAP logo) {
    const bool nt = kit::ISWINNT();
    const int row = nt ? 161 : 137;
    const int buttons = 1 + can_retry + can_default;
    std::optional<bool> result;
    kit::ErrDlg dlg("Error " + kit::GETMODULEFILENAME(kit::GETINSTANCE()), 450, nt ? 350 : 300);
    dlg.bPainted = [logo](HDC dc) {
        RT_BLOCK("(b)ERRORDIALOG");
        kit::DRAWBITMAP(dc, logo, 6, 6);
    };
    auto close_with = [&](std::optional<bool> r) {
        return [&, r] {
            RT_BLOCK("(b)ERRORDIALOG");
            result = r;
            dlg.End();
        };
    };
    dlg.say(u(52), u(3), u(168 - 52), u(25 - 3), kit::OEMTOANSI(message),
            kit::SAY_CENTER | kit::SAY_NOPREFIX);
    dlg.say(u(6), u(24), 0, 0, "&Stack List", kit::SAY_FIT_TEXT);
    // The list would reach below the top of the buttons: it ends just above them instead.
    dlg.listbox(u(3), u(33), u(220), std::min(u(nt ? 136 : 118), u(row) - u(33) - 6), stack_lines, 0);
    if (can_retry)
        dlg.button(u(buttons == 2 ? 132 : 43), u(row), u(30), u(11), "&Retry", false, close_with(true));
    dlg.button(u(buttons == 2 ? 65 : 96), u(row), u(30), u(11), "&Quit", buttons != 2,
               close_with(std::nullopt));
    if (can_default)
        dlg.button(u(buttons == 3 ? 148 : 128), u(row), u(30), u(11), "&Default", false, close_with(false));
    dlg.button(u(175), u(21), u(46), u(10), "See Error", false, [] {
        RT_BLOCK("(b)ERRORDIALOG");
        kit::WINEXEC("Notepad.exe " + SETERRORFILE());
    });
    dlg.Activate();
    return result;
}

rt::Value ERRORDIALOG(const rt::ErrorRecord &e) {
    RT_FRAME("ERRORDIALOG");
    if (e.gencode == rt::EG_ZERODIV)
        return rt::Value(0);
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

    const std::vector<rt::FrameInfo> chain = rt::call_chain();
    const errsysw::LogHead head =
        errsysw::compose_head(g_facts ? g_facts() : errsysw::real_machine_facts(), e, chain);
    kit::BitmapOwner logo(kit::FWBITMAP());
    errsysw::ProgramFacts program{rt::classes_in_use(), rt::NSTATICS(), kit::MEMUSED(), kit::MEMMAX()};
    const std::string text = head.text + errsysw::compose_tail(chain, program);

    rt::Handler mine;
    rt::guard([&] {
        mine = rt::set_error_handler([](const rt::ErrorRecord &) -> rt::Value { DOBREAK(); });
        rt::write_whole_file(SETERRORFILE(), text); // a failed write is ignored
    });
    rt::set_error_handler(std::move(mine));

    std::optional<bool> result =
        show_dialog(head.message, head.stack_lines, e.can_retry, e.can_default, logo.get());
    logo.reset();
    if (!result || (*result && !kit::LWRUNNING()))
        quit_sequence();
    return rt::Value(*result);
}
} // namespace

void ERRORSYS() {
    rt::set_error_handler([](const rt::ErrorRecord &e) {
        RT_BLOCK("(b)ERRORSYS");
        return ERRORDIALOG(e);
    });
}

std::string seterrorfile_args(const std::vector<rt::Value> &args) {
    std::string old = g_log_path;
    if (args.size() == 1 && args[0].type() == 'C')
        g_log_path = args[0].text();
    return old;
}

void ERRORLINK() {}

namespace errsysw {

FactsSource set_facts_source(FactsSource source) {
    FactsSource old = std::move(g_facts);
    g_facts = std::move(source);
    return old;
}

} // namespace errsysw
