// The texts and decisions of fwie, over values.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace fwie {

// The host name of "user@host:port" forms: after the last "@", before the first ":".
std::string host_of(const std::string &host);
// A text whose first four characters are "http" in any case.
bool is_web_address(const std::string &text);
// Every blank written as "%20".
std::string web_address(const std::string &url);
// An address that can go on a command line: no double quote, no control character.
bool address_ok(const std::string &url);
// The download tool's command line: its path and the address quoted.
std::string wget_command_line(const std::string &tool, const std::string &url);
// For an address with "?": the name the download gets once its "@" form is renamed (the part
// before the "?", after the last "/" before it); "" when that is no plain file name. Absent for
// an address without "?".
std::optional<std::string> renamed_local_name(const std::string &url);
// The leading number after the first "Length:" of the tool's log, 0 without one.
std::int64_t wget_length(const std::string &log);

} // namespace fwie
