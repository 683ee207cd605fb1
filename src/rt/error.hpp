// Run-time errors: the error record, the one replaceable handler, raise, the guarded stretch,
// and division helpers that report a zero divisor.
//
// A failing operation owns its retry loop:
//     for (;;) {
//         if (try_it()) return result;
//         rt::Value a = rt::raise(rec);
//         if (a.is_true()) continue;          // retry
//         if (a.is_number()) return a.number(); // substitute result
//         return fallback;                    // default
//     }
#pragma once
#include <cmath>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <type_traits>
#include <vector>

#include "rt/value.hpp"

namespace rt {

// General codes the program looks at; the runtime's own faults use the last ones.
enum : int {
    EG_ZERODIV = 5,     // "Zero divisor"
    EG_OPEN = 21,       // "Open error"
    EG_APPENDLOCK = 40, // "Append lock failed"
    EG_FAULT = 90,      // a structured exception (access violation, stack overflow, ...)
    EG_EXCEPTION = 91,  // a C++ exception that nothing caught
    EG_NOWINDOW = 92,   // the system refused to make a window
    EG_OLE = 1001,      // an automation server's failure
};

// Severity: above 1 is an error, 0 and 1 a warning.
enum : int { ES_WARNING = 1, ES_ERROR = 2, ES_CATASTROPHIC = 3 };

struct ErrorRecord {
    static constexpr const char *class_name = "ERROR"; // as the call chain shows it
    int gencode = 0;
    int oscode = 0; // the system error behind the failure, 0 when none
    int severity = ES_ERROR;
    std::optional<std::string> subsystem; // "BASE" for the runtime's own errors
    std::optional<double> subcode;
    std::optional<std::string> description;
    std::string filename;
    std::string operation;
    std::optional<std::vector<Value>> args;
    bool can_retry = false;
    bool can_default = false;
};

// The runtime's short text for a general code, absent when it has none.
std::optional<std::string> error_description(int gencode);

// The handler's answer: true (retry), false (default) or a number (the substitute result).
using Handler = std::function<Value(const ErrorRecord &)>;

// Installs h and returns the handler it replaces.
Handler set_error_handler(Handler h);

// Hands the record to the installed handler and returns its answer. The innermost frame's line
// becomes the raising line. Error handling nested deeper than a few levels ends the process.
Value raise(const ErrorRecord &e, std::source_location at = std::source_location::current());

// How many handler runs are active (0 outside error handling).
int handler_depth();

// Leaves the innermost guarded stretch at once (a C++ exception that guard catches).
[[noreturn]] void break_guard();

struct GuardBreak {};

// Runs body as a guarded stretch; false when a break left it. A break crosses Win32 callbacks
// only through callback_boundary and the kit's message loops, which pass it on.
bool guard(const std::function<void()> &body);
// A guarded stretch whose run-time errors break out of it: for the duration, the installed
// handler is one that leaves the stretch (by leave, which breaks out of it).
bool guard_errors(const std::function<void()> &body, void (*leave)() = break_guard);

// The process-wide network-error flag, set when a shared open or an append lock is refused.
bool net_error();
void set_net_error(bool on);

// Ends the process as an unrecoverable error: a stop box with the reason, exit code 1.
[[noreturn]] void fatal(const std::string &reason);

// Division and remainder: a zero divisor goes to the handler, whose number is the result (0
// from the program's handler); any other answer gives 0.
double zero_divisor(double a, double b, const char *op, std::source_location at);

template <class T>
requires std::is_arithmetic_v<T> T div(T a, T b, std::source_location at = std::source_location::current()) {
    if (b == 0)
        return T(zero_divisor(double(a), double(b), "/", at));
    if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        if (b == T(-1)) // the smallest value divided by -1 would trap
            return T(std::make_unsigned_t<T>(0) - std::make_unsigned_t<T>(a));
    return a / b;
}

template <class T>
requires std::is_arithmetic_v<T> T mod(T a, T b, std::source_location at = std::source_location::current()) {
    if (b == 0)
        return T(zero_divisor(double(a), double(b), "%", at));
    if constexpr (std::is_floating_point_v<T>) {
        return std::fmod(a, b);
    } else {
        if constexpr (std::is_signed_v<T>)
            if (b == T(-1))
                return T(0);
        return a % b;
    }
}

} // namespace rt
