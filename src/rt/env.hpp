// The process's environment as the runtime reports it: variables, current drive and folder,
// the remote-desktop test.
#pragma once
#include <string>

namespace rt {

// The value of an environment variable, "" when it is not set.
std::string env(const std::string &name);
// The value of a variable that names a path, in a form the A functions take: the text itself
// when the code page holds all of it, else the path's short form (8.3 names) when the code page
// holds that; else as env gives it, with "?" for what the code page lacks.
std::string env_path(const std::string &name);
// The current drive letter ("C"), "" when the current folder has none.
std::string cur_drive();
// The current folder without drive and without leading or trailing backslash ("" at a root).
std::string cur_dir();
// True in a remote desktop client session (NT platform from version 4 only).
bool remote_session();

} // namespace rt
