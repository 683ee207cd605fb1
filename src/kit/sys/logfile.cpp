/*
 * Builds one time-stamped line of TAB-ended items and appends it to a file. The file is opened for
 * appending only, so each write goes to its current end.
 */
#include "kit/sys/logfile.hpp"

#include <windows.h>

#include <cstdio>

#include "rt/owned.hpp"

namespace kit {

void LOGFILE(const std::string &cFile, const std::vector<std::string> &items) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char stamp[32];
    // The year keeps only its last two digits (wYear % 100).
    std::snprintf(stamp, sizeof stamp, "%02u/%02u/%02u %02u:%02u:%02u: ", t.wMonth, t.wDay, t.wYear % 100u,
                  t.wHour, t.wMinute, t.wSecond);
    std::string line = stamp;
    for (const auto &i : items)
        line += i + '\t';
    line += "\r\n";
    // OPEN_ALWAYS creates the file when it is missing, and other writers and readers may keep it
    // open at the same time.
    rt::Handle h =
        rt::file_handle(CreateFileA(cFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h)
        return;
    DWORD written;
    WriteFile(h, line.data(), DWORD(line.size()), &written, nullptr);
}

} // namespace kit
