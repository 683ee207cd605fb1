#include "mail/fwmail_probe.hpp"

#include <windows.h>

#include "core/fwmsg.hpp"
#include "core/tovix_base.hpp"
#include "kit/sys/program.hpp"
#include "kit/ui/syswait.hpp"
#include "mail/fwmail_check.hpp"
#include "rt/file.hpp"
#include "rt/owned.hpp"
#include "rt/text.hpp"

namespace fwmail {

namespace {

// Written into a file that did not exist: a file of that name already there is never reused,
// since whatever it holds would run. No 0x1A at the end: cmd would run it as a command and the
// batch file's exit code would be lost.
// made: takes the file when it was created here, whether or not the text then went in.
bool write_new_file(const std::string &path, const std::string &text, rt::TempFile &made) {
    rt::Handle h = rt::file_handle(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.get())
        return false;
    made = rt::TempFile(path);
    DWORD n = 0;
    return WriteFile(h, text.data(), DWORD(text.size()), &n, nullptr) && n == text.size();
}

std::string error_text(const std::string &domain, long long code) {
    return "Server " + domain + " - " + LOADMESS(9) + " " + std::to_string(code);
}

} // namespace

std::string lookup_tool_path() {
    char dir[MAX_PATH];
    UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    std::string d = n && n < MAX_PATH ? std::string(dir, n) : "C:\\Windows\\System32";
    return d + "\\nslookup.exe";
}

std::string smtp_log_path() { return CAMBIAEXT(kit::GETMODULEFILENAME(kit::GETINSTANCE()), "log"); }

std::string no_exchanger_text(const std::string &domain) {
    return "Server " + domain + " - " + LOADMESS(161) + "\r\n" + LOADMESS(168);
}

LookupFiles::LookupFiles(const std::string &batch_file, const std::string &output_file)
    : batch(batch_file), output(output_file) {}

bool run_lookup(const std::string &domain, LookupFiles &files, std::string &failure) {
    // The domain goes into a command line: nothing but a host name may.
    if (!is_host_name(domain)) {
        failure = no_exchanger_text(domain);
        return false;
    }
    if (!write_new_file(files.batch, lookup_command(lookup_tool_path(), domain, files.output.path()),
                        files.made_batch)) {
        failure = error_text(domain, -1);
        return false;
    }
    std::int64_t code = kit::WAITRUN("\"" + files.batch + "\"", 0);
    if (code != 0 && code < 32) {
        failure = error_text(domain, code);
        return false;
    }
    return true;
}

bool read_lookup(const std::string &domain, const std::string &output_file, std::string &host,
                 std::string &failure) {
    std::string out;
    if (!rt::read_whole_file(output_file, out))
        out.clear();
    if (!find_mail_exchanger(out, host)) {
        failure = no_exchanger_text(domain);
        return false;
    }
    return true;
}

} // namespace fwmail
