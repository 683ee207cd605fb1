// The error report at start.
#include "core/fwmsg.hpp"
#include "core/tovix.hpp"
#include "core/tovix_tempfile.hpp"
#include "errors/errsysw.hpp"
#include "kit/fileattr.hpp"
#include "kit/msgstop.hpp"
#include "kit/disk.hpp"
#include "kit/strings.hpp"
#include "kit/syswait.hpp"
#include "mail/fwmail.hpp"
#include "mail/fwmail_format.hpp"
#include "rt/args.hpp"
#include "rt/dir.hpp"
#include "rt/file.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"
#include "system/fwvarie.hpp"

void CHECKERRLOG(rt::Site rt_site) {
    RT_FRAME("CHECKERRLOG");
    std::string cLogFile = QELTEMPDIR() + "\\QxError.Log";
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
    if (rt::file_exists(cLogFile) && rt::read_whole_file(cLogFile, cLog)) {
        if (fwmail::log_offered(cLog, kit::FSIZE(rt::arg(0)))) {
            std::string cIni = cPrgPath + "Tovix.ini";
            if (rt::file_exists(cIni)) {
                std::string cText;
                rt::read_whole_file(cIni, cText);
                std::string cCopy = QELTEMPFILE("txt");
                rt::write_whole_file(cCopy, cText);
                aFiles.push_back({cCopy, "Tovix.ini"});
            }
            std::string cBody = fwmail::error_report_intro() + QELPCINFO("Error        : " + cLogFile);
            MailRows aTo = {{"Pelvo Support Team", cSupportAddr}};
            bool lTaken = QELSENDMAIL("Tovix Error Notification", kit::OEMTOANSI(cBody), aTo, aFiles, true, "",
                                      "Tovix " + cRelease);
            // Only a report that a mailer took is deleted: otherwise it is offered again next time.
            if (lTaken) {
                RT_CALL(kit::SYSWAIT(5));
                kit::FATTRIB(cLogFile, 0);
                rt::erase_file(cLogFile);
            }
        }
    }
    if (lStop)
        FINEPROG();
}
