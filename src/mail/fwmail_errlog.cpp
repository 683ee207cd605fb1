// The error report at start.
#include "core/fwmsg.hpp"
#include "core/tovix_base.hpp"
#include "core/tovix_tempfile.hpp"
#include "errors/errsysw.hpp"
#include "kit/sys/files.hpp"
#include "kit/sys/strings.hpp"
#include "kit/ui/msgbox.hpp"
#include "kit/ui/syswait.hpp"
#include "mail/fwmail.hpp"
#include "mail/fwmail_format.hpp"
#include "mail/fwmail_kept.hpp"
#include "rt/args.hpp"
#include "rt/exit.hpp"
#include "rt/file.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"
#include "system/fwvarie.hpp"

namespace {

// The temporary copy of "Tovix.ini" while the report is with the mail client; it goes at the
// end of the mail step or, when the program ends inside that step, with the program.
std::string &pending_copy() {
    static std::string path;
    return path;
}
void drop_pending_copy() {
    if (!pending_copy().empty()) {
        rt::erase_file(pending_copy());
        pending_copy().clear();
    }
}

} // namespace

void CHECKERRLOG(rt::Site rt_site) {
    RT_FRAME("CHECKERRLOG");
    std::string cLogFile = fwmail::error_log_path();
    std::string cPrgPath = ESTRAIPATH(rt::arg(0));
    bool lStop = false;
    MailRows aFiles = {{cLogFile, "Error.log"}};
    RT_LOCALS(cLogFile, cPrgPath, lStop, aFiles);
    SETERRORFILE(cLogFile);

    if (ISWINHIGH("11.0")) {
        std::string cText = fwmail::version_stop_text(LOADMESS(9), LOADMESS(85));
        kit::MSGSTOP(cText, "Tovix " + cRelease);
        rt::write_whole_file(cLogFile, cText);
        lStop = true;
    }

    std::string cLog;
    // A log whose report no mail client took holds up one start only: it stays on disk (the
    // support request takes it along), and only a new error's log is offered again.
    if (rt::file_exists(cLogFile) && !fwmail::log_held(cLogFile) && rt::read_whole_file(cLogFile, cLog)) {
        if (fwmail::log_offered(cLog, kit::FSIZE(rt::arg(0)))) {
            std::string cIni = cPrgPath + "Tovix.ini";
            if (rt::file_exists(cIni)) {
                std::string cText;
                rt::read_whole_file(cIni, cText);
                std::string cCopy = QELTEMPFILE("txt");
                rt::write_whole_file(cCopy, cText);
                aFiles.push_back({cCopy, "Tovix.ini"});
                pending_copy() = cCopy;
                rt::add_exit_proc(drop_pending_copy);
            }
            std::string cBody = fwmail::error_report_intro() + QELPCINFO("Error        : " + cLogFile);
            MailRows aTo = {{"Pelvo Support Team", cSupportAddr}};
            bool lTaken = QELSENDMAIL("Tovix Error Notification", kit::OEMTOANSI(cBody), aTo, aFiles, true,
                                      "", "Tovix " + cRelease);
            if (lTaken) {
                RT_CALL(kit::SYSWAIT(5));
                kit::FATTRIB(cLogFile, 0);
                rt::erase_file(cLogFile);
                rt::erase_file(fwmail::marker_of(cLogFile));
            } else {
                rt::write_whole_file(fwmail::marker_of(cLogFile), fwmail::stamp_of(cLogFile));
            }
            drop_pending_copy();
        }
    }
    if (lStop)
        FINEPROG();
}
