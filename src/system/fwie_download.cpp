// Downloads through the external tool "wget.exe".
#include "kit/sys/files.hpp"
#include "kit/sys/version.hpp"
#include "kit/ui/syswait.hpp"
#include "rt/args.hpp"
#include "rt/file.hpp"
#include "rt/frame.hpp"
#include "rt/text.hpp"
#include "system/fwie.hpp"
#include "system/fwie_format.hpp"
#include "system/fwvarie.hpp"

// The tool runs hidden in the temp folder, where the download and its log "wget.out" stay. It is
// taken only from the program's own folder: the temp folder, where downloads land, is no place
// to take programs from.
std::int64_t DOWNWGET(const std::string &cUrl, rt::Site rt_site) {
    RT_FRAME("DOWNWGET", cUrl);
    std::string tool = ESTRAIPATH(rt::arg(0)) + "wget.exe";
    KeepCurPath keep;
    std::string temp, cmd, log;
    std::int64_t code = 0;
    RT_LOCALS(tool, keep.path(), temp, cmd, code, log);
    if (kit::ISWIN95() || !rt::file_exists(tool) || !fwie::address_ok(cUrl))
        return 0;
    temp = QELTEMPDIR();
    kit::LCHDIR(temp);
    cmd = fwie::wget_command_line(tool, cUrl);
    code = kit::WAITRUN(cmd, 0);
    if (code == 0)
        code = 33;
    if (code < 32)
        return 0;
    // The tool writes the "?" of an address as "@" in the file's name.
    if (std::optional<std::string> local = fwie::renamed_local_name(cUrl)) {
        if (local->empty())
            return -1;
        std::vector<rt::DirEntry> rows = QELDIRECTORY(temp + "\\" + *local + "@*", "", false, true);
        if (rows.empty())
            return -1;
        // The download is erased only once its copy is there.
        if (kit::COPYFILE(rows.front().name, temp + "\\" + *local))
            rt::erase_file(rows.front().name);
    }
    rt::read_whole_file(temp + "\\wget.out", log);
    return fwie::wget_length(log);
}
