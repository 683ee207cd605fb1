#include "rt/error.hpp"

#include <windows.h>

#include "rt/frame.hpp"

namespace rt {

namespace {
// Deep enough for an error inside the error dialog and one more; shallow enough to end long
// before the stack does.
constexpr int max_nesting = 4;

Handler g_handler;
int g_depth = 0;
int g_guards = 0;
bool g_net_error = false;

struct Count {
    int &n;
    explicit Count(int &c) : n(c) { ++n; }
    ~Count() { --n; }
};

// Until the program installs its handler: a zero divisor gives 0, an operation that can take its
// default takes it, anything else ends the process.
Value early_answer(const ErrorRecord &e) {
    if (e.gencode == EG_ZERODIV)
        return Value(0);
    if (e.can_default)
        return Value(false);
    fatal(e.description.value_or("Run-time error") + (e.operation.empty() ? "" : ": " + e.operation));
}
} // namespace

std::optional<std::string> error_description(int gencode) {
    switch (gencode) {
    case EG_ZERODIV: return "Zero divisor";
    case EG_OPEN: return "Open error";
    case EG_APPENDLOCK: return "Append lock failed";
    case EG_FAULT: return "Unrecoverable fault";
    case EG_EXCEPTION: return "Unhandled exception";
    case EG_NOWINDOW: return "Cannot create window";
    default: return std::nullopt;
    }
}

Handler set_error_handler(Handler h) {
    Handler old = std::move(g_handler);
    g_handler = std::move(h);
    return old;
}

Value raise(const ErrorRecord &e, std::source_location at) {
    note_line(at);
    if (g_depth >= max_nesting)
        fatal("Error handling nested too deeply.");
    Handler h = g_handler; // the handler may swap itself while it runs
    Count depth(g_depth);
    return h ? h(e) : early_answer(e);
}

int handler_depth() { return g_depth; }

void break_guard() {
    if (g_guards == 0)
        fatal("A break outside every guarded stretch.");
    throw GuardBreak{};
}

bool guard(const std::function<void()> &body) {
    Count active(g_guards);
    try {
        body();
    } catch (const GuardBreak &) {
        return false;
    }
    return true;
}

bool guard_errors(const std::function<void()> &body, void (*leave)()) {
    struct Restore {
        Handler old;
        ~Restore() { set_error_handler(std::move(old)); }
    } restore{set_error_handler([leave](const ErrorRecord &) -> Value {
        leave();
        break_guard();
    })};
    return guard(body);
}

bool net_error() { return g_net_error; }
void set_net_error(bool on) { g_net_error = on; }

void fatal(const std::string &reason) {
    MessageBoxA(nullptr, reason.c_str(), "Unrecoverable error",
                MB_OK | MB_ICONSTOP | MB_TASKMODAL | MB_SETFOREGROUND);
    ExitProcess(1);
}

double zero_divisor(double a, double b, const char *op, std::source_location at) {
    ErrorRecord e;
    e.gencode = EG_ZERODIV;
    e.subsystem = "BASE";
    e.description = error_description(EG_ZERODIV);
    e.operation = op;
    e.args = std::vector<Value>{Value(a), Value(b)};
    Value answer = raise(e, at);
    return answer.is_number() ? answer.number() : 0.0;
}

} // namespace rt
