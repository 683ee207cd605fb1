/*
 * Reads what the message needs from the Windows machine: the zone from the registry's active time
 * bias, today's date and time, a new temporary file and the ANSI code page. QELTIMEZONE hands the
 * raw bias to mime::zone_of_bias, and TODAY formats mime::local_now's reading through DTTOEDT; the
 * functions share no state.
 */
#include "smtp/tsmtp_local.hpp"

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "kit/sys/random.hpp"
#include "kit/sys/treg32.hpp"
#include "rt/env.hpp"
#include "rt/frame.hpp"
#include "rt/owned.hpp"
#include "smtp/tsmtp_mime.hpp"

namespace smtp {

int QELTIMEZONE(rt::Site rt_site) {
    RT_FRAME("QELTIMEZONE");
    long long nBias = 0;
    {
        kit::TReg32 oReg(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation");
        std::string raw = oReg.Get("ActiveTimeBias");
        // The value is taken as four bytes; any other length leaves the bias 0, and so the zone 0.
        if (raw.size() == 4) {
            std::int32_t v = 0;
            // Bytes go in from raw[3] down to raw[0], so raw[0] ends lowest (little-endian); the
            // shift is done unsigned, and the int32 keeps a negative bias negative: C4 FF FF FF
            // gives -60, which is zone +1.
            for (int i = 3; i >= 0; --i)
                v = std::int32_t(std::uint32_t(v) << 8 | static_cast<unsigned char>(raw[size_t(i)]));
            nBias = v;
        }
    }
    RT_LOCALS(nBias);
    return mime::zone_of_bias(nBias);
}

std::string TODAY(int nGMT, rt::Site rt_site) {
    RT_FRAME("TODAY", nGMT);
    rt::Date d;
    std::string t;
    mime::local_now(d, t);
    std::string s = DTTOEDT(d, t, nGMT);
    // A zero zone leaves the zone text out: the six characters that DTTOEDT appends for it are cut
    // here.
    if (nGMT == 0)
        s.resize(s.size() - 6); // " -0000"
    return s;
}

// CREATE_NEW makes taking a name and creating the file one step: a file that appears under that
// name in between is never taken over.
std::string TMPFILE(rt::Site rt_site) {
    RT_FRAME("TMPFILE");
    const std::string cDir = rt::env_path("TEMP") + "\\";
    RT_LOCALS(cDir);
    // A name that is already taken retries with another random name; any other error, such as a
    // missing folder, returns "" at once.
    for (int tries = 0; tries < 100000; ++tries) {
        char name[16];
        std::snprintf(name, sizeof name, "__%05u.tmp", kit::NRANDOM(100000));
        std::string path = cDir + name;
        if (rt::file_handle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_TEMPORARY, nullptr)))
            return path;
        DWORD e = GetLastError();
        if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS)
            return "";
    }
    return "";
}

namespace mime {

// One GetLocalTime reading fills both, so the date and the time cannot fall on either side of
// midnight.
void local_now(rt::Date &date, std::string &time) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    date = {st.wYear, st.wMonth, st.wDay};
    char t[16];
    std::snprintf(t, sizeof t, "%02u:%02u:%02u", unsigned(st.wHour), unsigned(st.wMinute),
                  unsigned(st.wSecond));
    time = t;
}

unsigned ansi_code_page() { return GetACP(); }

} // namespace mime
} // namespace smtp
