/*
 * Turns an automation failure into an EG_OLE error record with the status in oscode and raises it.
 * A numeric answer from the handler becomes a Variant; any other answer becomes an empty one.
 */
#include "rt/automation_error.hpp"

#include "rt/automation.hpp"
#include "rt/error.hpp"

namespace rt {

Variant automation_error(const std::string &operation, const std::string &description, long code,
                         rt::Site site) {
    ErrorRecord e;
    e.gencode = EG_OLE;
    e.oscode = int(code);
    e.subsystem = automation_subsystem;
    e.description = description;
    e.operation = operation;
    e.can_default = true;
    Value answer = raise(e, site);
    if (answer.is_number())
        return Variant(answer.number());
    return Variant();
}

} // namespace rt
