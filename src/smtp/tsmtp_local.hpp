// What the DATA step asks of the machine: the time zone, today's date and time, the code page
// of the texts, and the temporary file that holds an attachment's encoded copy.
#pragma once
#include <string>

#include "rt/date.hpp"
#include "rt/frame.hpp"

namespace smtp {

// The local zone in whole hours east of UTC from the registry's active bias; 0 without it.
int QELTIMEZONE(RT_SITE);
// Today's date and time as a mail date; the zone text only when nGMT is not 0.
std::string TODAY(int nGMT, RT_SITE);
// The path of a new, empty file "__nnnnn.tmp" in the folder that TEMP names; never a file that
// existed before. "" when none can be created.
std::string TMPFILE(RT_SITE);

namespace mime {

// The local date and the time "hh:mm:ss", read together.
void local_now(rt::Date &date, std::string &time);
// The process's ANSI code page: the one the caller's texts are in.
unsigned ansi_code_page();

} // namespace mime
} // namespace smtp
