#include "rt/automation_error.hpp"

#include "rt/automation.hpp"

namespace rt {

Variant automation_error(const std::string &operation, const std::string &description, long code) {
    throw AutomationError(description, operation, code);
}

} // namespace rt
