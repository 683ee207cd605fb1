// The support request, the PC information block and its ticket.
#include <windows.h>

#include "core/tovix_base.hpp"
#include "core/tovix_tempfile.hpp"
#include "kit/sys/files.hpp"
#include "kit/sys/strings.hpp"
#include "kit/sys/version.hpp"
#include "kit/ui/syswait.hpp"
#include "mail/fwmail.hpp"
#include "mail/fwmail_format.hpp"
#include "rt/args.hpp"
#include "rt/env.hpp"
#include "rt/file.hpp"
#include "rt/frame.hpp"
#include "rt/netname.hpp"
#include "rt/text.hpp"
#include "system/fwie.hpp"
#include "system/fwvarie.hpp"

namespace {

// A file that cannot be read gives "", which EMAILSUPPORT treats as nothing to attach.
std::string read_text(const std::string &path) {
    std::string s;
    if (!rt::read_whole_file(path, s))
        return "";
    return s;
}

} // namespace

void EMAILSUPPORT(const std::string &cText, bool xEnd, rt::Site rt_site) {
    RT_FRAME("EMAILSUPPORT", cText, xEnd);
    std::string cStatus = "Status       : " + fwmail::support_status(cText);
    std::string cCfgFile = QELTEMPFILE("txt");
    std::string cIniFile;
    MailRows aFiles;
    RT_LOCALS(cStatus, cCfgFile, cIniFile, aFiles);
    // The PC information block, with the status line in it, goes to a temporary file attached
    // under the name "Rel-File.cfg".
    rt::write_whole_file(cCfgFile, QELPCINFO(cStatus));
    aFiles.push_back({cCfgFile, "Rel-File.cfg"});
    // The ini file is looked for in the path ESTRAIPATH gives for argument 0; it is copied so the
    // attachment is a temporary file.
    std::string cIni = read_text(ESTRAIPATH(rt::arg(0)) + "Tovix.ini");
    // A missing, unreadable or blank ini file is simply not attached.
    if (!rt::is_blank(cIni)) {
        cIniFile = QELTEMPFILE("txt");
        rt::write_whole_file(cIniFile, cIni);
        aFiles.push_back({cIniFile, "Tovix.ini"});
    }
    // An error log whose report no mail client took at start goes along with the request.
    const std::string cLogFile = fwmail::error_log_path();
    if (fwmail::log_held(cLogFile))
        aFiles.push_back({cLogFile, "Error.log"});
    MailRows aTo = {{"Tovix Support Team", cSupportAddr}};
    std::function<bool()> bValid;
    // With xEnd the validation block ends the program through FINEPROG once the message is taken,
    // and answers true.
    if (xEnd)
        bValid = [] {
            RT_BLOCK("(b)EMAILSUPPORT");
            FINEPROG();
            return true;
        };
    // Always shown before it goes: the block names the machine and its addresses.
    QELSENDMAIL("Tovix Support Request", kit::OEMTOANSI(fwmail::support_body(cText)), aTo, aFiles, true, "",
                std::nullopt, bValid);
    // When the program is to end, the temporary files are left in place and nothing else runs
    // here.
    if (xEnd)
        return;
    // The wait gives the mail client time to read the attachments before they are erased; the
    // error log is left in place.
    RT_CALL(kit::SYSWAIT(5));
    rt::erase_file(cCfgFile);
    if (!cIniFile.empty())
        rt::erase_file(cIniFile);
}

std::string QELPCINFO(const std::string &cLine, rt::Site rt_site) {
    RT_FRAME("QELPCINFO", cLine);
    fwmail::PcFacts f;
    f.program = rt::arg(0);
    f.arg1 = rt::arg(1);
    f.release = cRelease;
    f.pc = rt::NETNAME();
    f.ip = QELMYIP();
    f.nics = QELNETCARDID();
    f.ticket = QELSERIAL();
    // The current drive and directory, as "X:\dir\".
    f.local_path = rt::cur_drive() + ":\\" + rt::cur_dir() + "\\";
    f.tovix_path = ESTRAIPATH(rt::arg(0));
    f.windows_path = kit::GETWINDIR();
    f.windows_ver =
        fwmail::windows_line(QELWINVER(), ISWTSENABLED(), rt::remote_session(), ISWOW64(), ISXPMODE());
    return fwmail::compose_pcinfo(f, cLine);
}

std::string QELSERIAL(std::optional<std::string> cRoot, rt::Site rt_site) {
    RT_FRAME("QELSERIAL");
    // Without cRoot the root comes from the system directory through serial_root_of.
    std::string root = cRoot ? *cRoot : fwmail::serial_root_of(kit::GETSYSDIR());
    RT_PARAMS(root);
    return fwmail::ticket_of(NOLDSERHD(root));
}

// A volume that cannot be read gives 0: the serial is cleared before the call.
std::int32_t NOLDSERHD(const std::string &cRoot, rt::Site rt_site) {
    RT_FRAME("NOLDSERHD", cRoot);
    char name[100], fs[100];
    DWORD nSerial = 0;
    GetVolumeInformationA(cRoot.c_str(), name, sizeof name, &nSerial, nullptr, nullptr, fs, sizeof fs);
    // The DWORD serial is returned as a signed 32-bit number, so high serials come out negative.
    return std::int32_t(nSerial);
}
