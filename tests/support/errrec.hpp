// An error record as a failing operation hands it to the handler.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "rt/error.hpp"

// Builds the record field by field; leaving args at nullopt means no argument list at all, which
// is not the same as an empty vector, and retry and default stay off unless a test passes true.
inline rt::ErrorRecord error_record(int gencode, std::optional<std::string> subsystem,
                                    std::optional<double> subcode, std::optional<std::string> description,
                                    const std::string &operation,
                                    std::optional<std::vector<rt::Value>> args = std::nullopt,
                                    bool can_retry = false, bool can_default = false) {
    // Any field of rt::ErrorRecord not set below keeps its default-constructed value.
    rt::ErrorRecord e;
    e.gencode = gencode;
    e.subsystem = std::move(subsystem);
    e.subcode = subcode;
    e.description = std::move(description);
    e.operation = operation;
    e.args = std::move(args);
    e.can_retry = can_retry;
    e.can_default = can_default;
    return e;
}
