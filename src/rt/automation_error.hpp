// Where a failure of the automation client becomes a run-time error.
#pragma once
#include <string>

#include "rt/frame.hpp"

namespace rt {

class Variant;

// Subsystem of automation errors in their records.
inline constexpr const char *automation_subsystem = "WINOLE";

// The one road of every automation failure to the error handler: a record carrying the server's
// description (or the status code's name), the operation that failed ("GET Version",
// "CALL ExecQuery", "CREATE Foo.Bar") and the code. The handler's number stands for the value
// of the failed operation; any other answer gives no value. The raise takes the line of site.
Variant automation_error(const std::string &operation, const std::string &description, long code,
                         rt::Site site = rt::Site::current());

} // namespace rt
