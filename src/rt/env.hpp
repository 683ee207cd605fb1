// The process's environment as the runtime reports it: variables, current drive and folder,
// the remote-desktop test.
#pragma once
#include <string>

namespace rt {

// The value of an environment variable, "" when it is not set.
std::string env(const std::string &name);
// The current drive letter ("C"), "" when the current folder has none.
std::string cur_drive();
// The current folder without drive and without leading or trailing backslash ("" at a root).
std::string cur_dir();
// True in a remote desktop client session (NT platform from version 4 only).
bool remote_session();

} // namespace rt
