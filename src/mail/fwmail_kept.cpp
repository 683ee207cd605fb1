// The kept-log rule: the error log whose report no mail client took, noted beside it.
#include "mail/fwmail_kept.hpp"

#include <windows.h>

#include "core/tovix_base.hpp"
#include "mail/fwmail.hpp"
#include "mail/fwmail_format.hpp"
#include "rt/file.hpp"
#include "system/fwvarie.hpp"

namespace fwmail {

// The stamp comes from one GetFileAttributesExA call: the 64-bit size and the last-write FILETIME,
// each joined from its high and low halves.
std::string stamp_of(const std::string &log) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(log.c_str(), GetFileExInfoStandard, &d))
        return "";
    auto u64 = [](DWORD hi, DWORD lo) { return (static_cast<unsigned long long>(hi) << 32) | lo; };
    return log_stamp(u64(d.nFileSizeHigh, d.nFileSizeLow),
                     u64(d.ftLastWriteTime.dwHighDateTime, d.ftLastWriteTime.dwLowDateTime));
}

// The marker sits beside the log, with the same name and the extension "Kept".
std::string marker_of(const std::string &log) { return CAMBIAEXT(log, "Kept"); }

// The log's path, "QxError.Log", is inside QELTEMPDIR.
std::string error_log_path() { return QELTEMPDIR() + "\\QxError.Log"; }

bool log_held(const std::string &log) {
    std::string stamp = stamp_of(log), kept;
    // An unreadable log or a missing marker means the log is not held, so it is offered.
    if (stamp.empty() || !rt::read_whole_file(marker_of(log), kept))
        return false;
    // A trailing 0x1A end-of-file byte is dropped before the stamps are compared.
    if (!kept.empty() && kept.back() == '\x1a')
        kept.pop_back();
    return kept == stamp;
}

} // namespace fwmail
