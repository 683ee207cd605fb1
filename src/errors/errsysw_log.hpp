// The error log's text and the error's description, composed from values only.
#pragma once
#include <string>
#include <vector>

#include "kit/sys/version.hpp"
#include "rt/error.hpp"
#include "rt/frame.hpp"

// The error's one-line description: lead, subsystem, subcode, description, file or operation.
std::string ERRORMESSAGE(const rt::ErrorRecord &e, RT_SITE);
// The value text of the "Variables in use" section.
std::string CGETINFO(const rt::Value &v, RT_SITE);

namespace errsysw {

// What the log reports about the program file and the machine at the time of the error.
struct MachineFacts {
    std::string program_path;
    int program_bits = 32; // the width of the running build
    unsigned long long program_size = 0;
    std::string time_from_start; // TIMEFROMSTART()
    std::string date;            // "mm/dd/yy"
    std::string time;            // "hh:mm:ss"
    std::string cpu;             // GETCPU()
    unsigned cpu_mhz = 0;
    unsigned long long memory = 0;                    // bytes
    int free_system = 0, free_gdi = 0, free_user = 0; // GETFREESYSTEMRESOURCES(0), (1), (2): %
    kit::WinVersion version;
    std::vector<std::string> captions; // GETTASKS()
};

// What the log reports about the program itself.
struct ProgramFacts {
    std::vector<std::string> classes;
    int statics = 0;
    long mem_used = 0, mem_max = 0;
};

// Nine characters: "1,234,567", blanks for missing digits and their commas, "*********" above
// 9,999,999.
std::string size_field(unsigned long long size);

// Sections "Application", "Stack Calls" and "System". chain[0] is the handler, chain[1] the
// callback that called it, chain[2] the routine where the error arose.
struct LogHead {
    std::string text;
    std::vector<std::string> stack_lines; // the "Stack Calls" lines without CR LF
    std::string message;                  // the description line with its CR LF
};
LogHead compose_head(const MachineFacts &m, const rt::ErrorRecord &e,
                     const std::vector<rt::FrameInfo> &chain);
// Sections "Variables in use" to "Memory Analysis".
std::string compose_tail(const std::vector<rt::FrameInfo> &chain, const ProgramFacts &p);

} // namespace errsysw
