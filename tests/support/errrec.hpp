// An error record as a failing operation hands it to the handler.
#pragma once
#include <string>
#include <vector>

#include "rt/error.hpp"

inline rt::ErrorRecord error_record(int gencode, const std::string &subsystem, double subcode,
                                    const std::string &description, const std::string &operation,
                                    std::vector<rt::Value> args, bool can_retry = false, bool can_default = false) {
    rt::ErrorRecord e;
    e.gencode = gencode;
    e.subsystem = subsystem;
    e.subcode = subcode;
    e.description = description;
    e.operation = operation;
    e.args = std::move(args);
    e.can_retry = can_retry;
    e.can_default = can_default;
    return e;
}
