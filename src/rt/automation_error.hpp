// Where a failure of the automation client becomes a run-time error.
#pragma once
#include <stdexcept>
#include <string>

namespace rt {

class Variant;

// The failure as it reaches the caller: the server's description (or the status code's name),
// the operation that failed ("GET Version", "CALL ExecQuery", "CREATE Foo.Bar") and the code.
class AutomationError : public std::runtime_error {
public:
    AutomationError(const std::string &description, std::string operation, long code)
        : std::runtime_error(description), operation(std::move(operation)), code(code) {}
    std::string operation;
    long code;
};

// The one road of every automation failure to the error handler. Its result stands for the
// value of the failed operation.
Variant automation_error(const std::string &operation, const std::string &description, long code);

} // namespace rt
