// The address probe: the domain's mail exchanger from the system's name-server lookup tool,
// then a test dialogue with that server.
#pragma once
#include <string>

#include "rt/file.hpp"

namespace fwmail {

// The lookup's two temporary files, deleted with this object: the output file in any case, the
// batch file only when the lookup made it (a file of that name that was there first is not ours).
struct LookupFiles {
    LookupFiles(const std::string &batch_file, const std::string &output_file);
    const std::string batch;
    rt::TempFile output;
    // Holds the batch file once the lookup made it. Declared last, it goes first.
    rt::TempFile made_batch;
};

// Runs the system's lookup tool for domain's mail exchangers through a new batch file
// (files.batch), its output going into files.output's path. False with the probe's result text in
// failure when the domain is no host name (then nothing is written or run), or when the batch
// file cannot be made or started, or the tool ends with a code from 1 to 31.
bool run_lookup(const std::string &domain, LookupFiles &files, std::string &failure);
// The host of the first mail-exchanger line of the output file; false with the probe's result
// text in failure when it names none.
bool read_lookup(const std::string &domain, const std::string &output_file, std::string &host,
                 std::string &failure);
// The lookup tool's full path in the system folder.
std::string lookup_tool_path();
// The SMTP log: the program's file with the extension "log".
std::string smtp_log_path();
// The probe's result when no mail exchanger is found.
std::string no_exchanger_text(const std::string &domain);

} // namespace fwmail
