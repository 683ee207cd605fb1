// The kept-log rule's parts that the error report at start uses besides error_log_path and log_held
// (fwmail.hpp).
#pragma once
#include <string>

namespace fwmail {

// The log's size and time of last writing, "" when it cannot be read.
std::string stamp_of(const std::string &log);
// The record beside the log ("QxError.Kept") that names the stamp of a log no mail client took.
std::string marker_of(const std::string &log);

} // namespace fwmail
